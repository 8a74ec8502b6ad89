// The level flow in the scene: the level manager under the registry with every level template,
// the level label under the top bar, the level-complete panel with its next-level button, the
// list of opened bridges, and the loader's keeping while one level makes way for the next.
#include "content/Build.h"
#include "content/Palette.h"

#include "foundation/DataManager.h"
#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "foundation/SoundCue.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/Vibration.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "ui/CoinEffectMgr.h"
#include "ui/GoalGuide.h"
#include "ui/LevelComplete.h"
#include "ui/LevelUI.h"
#include "vehicle/BridgeManager.h"
#include "vehicle/PlayerController.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

using engine::Node;
using engine::Vector2;
using engine::Vector3;

// While levels swap there is no ground to stand on: the loader waits, held still where it is,
// until the old level has gone, is set down where the new level's start will be, and is handed
// back to the player once the new level has arrived under it.
class LevelSwapKeeper : public engine::Component {
    ENGINE_COMPONENT(LevelSwapKeeper)
public:
    engine::Ref<LevelManager> manager;
    engine::Ref<Node> player;
    // Says why the loader waits, shown while it is held.
    engine::Ref<Node> caption;
    // Where the loader stands at the start of a level, in the level's own frame at rest.
    Vector3 start{0, 0.05f, 0};

    void Update() override {
        const LevelManager* m = manager.get();
        Node* p = player.get();
        if (!m || !p) return;
        Node* leaving = m->lastLevel.get();
        if (!held_ && LevelManager::loading && leaving && leaving != sentAway_) Hold(*p, *leaving);
        Node* arriving = m->currentLevel.get();
        if (held_ && arriving && arriving != leaving && arriving != placedOn_) {
            placedOn_ = arriving;
            p->SetPositionAndRotation(start, engine::Quaternion::identity());
        }
        if (held_ && !LevelManager::loading) Release(*p);
    }

private:
    void Hold(Node& p, Node& leaving) {
        held_ = true;
        sentAway_ = &leaving;
        if (Node* c = caption.get()) c->SetActive(true);
        if (auto* driver = p.GetComponent<PlayerController>()) driver->setEnabled(false);
        if (auto* body = p.GetComponent<engine::Rigidbody>()) {
            body->setVelocity(Vector3::zero());
            body->setIsKinematic(true);
        }
    }
    void Release(Node& p) {
        held_ = false;
        if (Node* c = caption.get()) c->SetActive(false);
        if (auto* body = p.GetComponent<engine::Rigidbody>()) body->setIsKinematic(false);
        if (auto* driver = p.GetComponent<PlayerController>()) driver->setEnabled(true);
    }

    bool held_ = false;
    engine::Ref<Node> sentAway_;
    engine::Ref<Node> placedOn_;
};

// A level won is celebrated once: a fanfare, a burst of coins onto the counter and a happy buzz,
// a reward that grows with the yard, and what the yard gave on the level-complete panel. While a
// yard is played it keeps its tally: the time in it, the coins earned, the cars it held.
class LevelCelebration : public engine::Component {
    ENGINE_COMPONENT(LevelCelebration)
public:
    engine::Ref<CoinEffectMgr> burst;
    // Counts the yard's cars.
    engine::Ref<GoalGuide> guide;
    // The summary's lines on the level-complete panel: cars crushed, coins earned, time, reward.
    engine::Ref<engine::Text> carsLine, coinsLine, timeLine, rewardLine;
    // Coins for winning yard n: n times this.
    std::int32_t rewardPerYard = 150;

    int celebrations() const { return celebrations_; }
    static std::int32_t Reward(std::int32_t perYard, int yard) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{perYard} * std::max(yard, 1),
                                                                std::numeric_limits<std::int32_t>::max()));
    }

    // The guide is built after the level flow.
    void Start() override {
        if (!guide) guide = scene().FindObjectOfType<GoalGuide>();
    }

    void Update() override {
        const GameData* record = DataManager::gameData.get();
        const std::int32_t money = record ? record->money : 0;
        if (!LevelManager::loading) {
            if (celebrating_) {
                // The next yard is in: its tally starts afresh.
                celebrating_ = false;
                seconds_ = 0.0;
                earned_ = 0;
                cars_ = 0;
            }
            Tally(money);
            return;
        }
        if (celebrating_) {
            lastMoney_ = money;
            return;
        }
        celebrating_ = true;
        ++celebrations_;
        PlayCue(NameManager::SoundFanfare, true);
        HapticCue(engine::Vibration::kSuccess);
        // The level number has already moved on to the next yard.
        const std::int32_t reward = Reward(rewardPerYard, LevelManager::leveNo() - 1);
        if (DataManager::gameData) {
            DataManager::gameData->AddMoney(reward);
            DataManager::UpdateCarData(DataManager::gameData);
        }
        lastMoney_ = money + reward;
        ShowSummary(reward);
        if (CoinEffectMgr* coins = burst.get()) coins->StartEffect();
    }

private:
    void Tally(std::int32_t money) {
        seconds_ += engine::Time::deltaTime();
        if (lastMoney_ >= 0 && money > lastMoney_) earned_ += money - lastMoney_;
        lastMoney_ = money;
        if (const GoalGuide* g = guide.get(); g && g->goal() != Goal::None)
            cars_ = std::max(cars_, g->view().carsReachable + g->view().carsBeyondBridge);
    }
    void ShowSummary(std::int32_t reward) {
        const auto set = [](const engine::Ref<engine::Text>& line, const std::string& text) {
            if (engine::Text* t = line.get()) t->setText(text);
        };
        const auto whole = static_cast<long long>(seconds_);
        char time[32];
        std::snprintf(time, sizeof time, "Time %lld:%02lld", whole / 60, whole % 60);
        set(carsLine, "Cars crushed " + std::to_string(cars_));
        set(coinsLine, "Coins earned " + std::to_string(earned_));
        set(timeLine, time);
        set(rewardLine, "Reward +" + std::to_string(reward));
    }

    bool celebrating_ = false;
    int celebrations_ = 0;
    double seconds_ = 0.0;
    std::int64_t earned_ = 0;
    int cars_ = 0;
    std::int32_t lastMoney_ = -1;
};

namespace content {
namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTopCentre{0.5f, 1.0f};

engine::Image& Backdrop(Node& n, float radius, engine::Color color) {
    auto* image = n.AddComponent<engine::Image>();
    image->setSprite(engine::Sprites::RoundedRect(radius));
    image->setColor(color);
    return *image;
}

engine::Text& Label(Node& parent, const char* name, const char* text, Vector2 size, float fontSize) {
    Node* n = parent.scene().CreateNode(name, &parent);
    PlaceUi(*n, kCentre, {0, 0}, size);
    return AddText(*n, text, fontSize);
}

// "Level N" centred under the top bar; the label is the panel's first child.
void AddLevelLabel(Node& uiRoot) {
    Node* panel = uiRoot.scene().CreateNode("LevelUI", &uiRoot);
    PlaceUi(*panel, kTopCentre, {0, -205}, {300, 76});
    Backdrop(*panel, 38, palette::panel).setRaycastTarget(false);
    Label(*panel, "LevelText", "Level 1", {280, 70}, 46);
    panel->AddComponent<LevelUI>();
}

// The panel shown when a level is won: a title, the button that brings the next level, and what
// the yard gave.
void AddLevelComplete(Node& uiRoot, LevelCelebration& party) {
    engine::Scene& scene = uiRoot.scene();
    Node* panel = scene.CreateNode("LevelComplete", &uiRoot);
    PlaceUi(*panel, kCentre, {0, 80}, {800, 720});
    Backdrop(*panel, 48, palette::panel);
    engine::Text& title = Label(*panel, "Title", "Level complete!", {740, 110}, 72);
    engine::EnsureRectTransform(title.node()).setAnchoredPosition({0, 270});
    Node* button = scene.CreateNode("NextBtn", panel);
    PlaceUi(*button, kCentre, {0, -250}, {420, 140});
    Backdrop(*button, 40, palette::progress);
    button->AddComponent<engine::Button>()->AddListener([] { PlayCue(NameManager::SoundClick); });
    Label(*button, "Text", "Next level", {400, 120}, 56);
    Node* summary = scene.CreateNode("Summary", panel);
    PlaceUi(*summary, kCentre, {0, 40}, {700, 300});
    const auto line = [&](const char* name, float y) {
        engine::Text& text = Label(*summary, name, "", {700, 64}, 48);
        engine::EnsureRectTransform(text.node()).setAnchoredPosition({0, y});
        return &text;
    };
    party.carsLine = line("Cars", 105);
    party.coinsLine = line("Coins", 35);
    party.timeLine = line("Time", -35);
    engine::Text* reward = line("Reward", -110);
    reward->setColor(palette::coin);
    party.rewardLine = reward;
    panel->AddComponent<LevelComplete>();
    panel->SetActive(false);
}

} // namespace

void BuildLevelFlow(Node& registry, Node& uiRoot, Node& level, std::vector<engine::Template> levels) {
    engine::Scene& scene = registry.scene();
    auto* manager = scene.CreateNode("LevelManager", &registry)->AddComponent<LevelManager>();
    manager->levels = std::move(levels);
    manager->levelParent = level.parent();
    manager->currentLevel = &level;
    scene.CreateNode("[BridgeManager]")->AddComponent<BridgeManager>();

    auto* keeper = scene.CreateNode("[LevelSwap]")->AddComponent<LevelSwapKeeper>();
    auto* party = keeper->node().AddComponent<LevelCelebration>();
    AddLevelLabel(uiRoot);
    AddLevelComplete(uiRoot, *party);

    keeper->manager = manager;
    Node* caption = scene.CreateNode("SwapCaption", &uiRoot);
    PlaceUi(*caption, kCentre, {0, 300}, {900, 110});
    Backdrop(*caption, 44, palette::panel).setRaycastTarget(false);
    Label(*caption, "Text", "The next yard is on its way", {880, 100}, 52);
    caption->SetActive(false);
    keeper->caption = caption;
    if (Node* coins = uiRoot.Find("CoinBurst")) party->burst = coins->GetComponent<CoinEffectMgr>();
    for (Node* root : scene.roots())
        if (root->name() == NameManager::Player) keeper->player = root;
}

} // namespace content
