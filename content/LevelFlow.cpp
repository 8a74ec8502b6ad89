// The level flow in the scene: the level manager under the registry with every level template,
// the level label under the top bar, the level-complete panel with its next-level button, the
// list of opened bridges, and the loader's keeping while one level makes way for the next.
#include "content/Build.h"
#include "content/Palette.h"

#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "foundation/SoundCue.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/device/Vibration.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "ui/CoinEffectMgr.h"
#include "ui/LevelComplete.h"
#include "ui/LevelUI.h"
#include "vehicle/BridgeManager.h"
#include "vehicle/PlayerController.h"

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

// A level won is celebrated once: a fanfare, a burst of coins onto the counter and a happy buzz.
class LevelCelebration : public engine::Component {
    ENGINE_COMPONENT(LevelCelebration)
public:
    engine::Ref<CoinEffectMgr> burst;

    int celebrations() const { return celebrations_; }

    void Update() override {
        if (!LevelManager::loading) {
            celebrating_ = false;
            return;
        }
        if (celebrating_) return;
        celebrating_ = true;
        ++celebrations_;
        PlayCue(NameManager::SoundFanfare, true);
        HapticCue(engine::Vibration::kSuccess);
        if (CoinEffectMgr* coins = burst.get()) coins->StartEffect();
    }

private:
    bool celebrating_ = false;
    int celebrations_ = 0;
};

namespace content {
namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTopCentre{0.5f, 1.0f};

engine::Image& Backdrop(Node& n, float radius, engine::Color color) {
    auto* image = n.AddComponent<engine::Image>();
    image->setSprite(engine::Sprites::RoundedRect(static_cast<int>(radius)));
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

// The panel shown when a level is won: a title, then the button that brings the next level.
void AddLevelComplete(Node& uiRoot) {
    engine::Scene& scene = uiRoot.scene();
    Node* panel = scene.CreateNode("LevelComplete", &uiRoot);
    PlaceUi(*panel, kCentre, {0, 80}, {760, 460});
    Backdrop(*panel, 48, palette::panel);
    engine::Text& title = Label(*panel, "Title", "Level complete!", {700, 120}, 72);
    engine::EnsureRectTransform(title.node()).setAnchoredPosition({0, 110});
    Node* button = scene.CreateNode("NextBtn", panel);
    PlaceUi(*button, kCentre, {0, -90}, {420, 140});
    Backdrop(*button, 40, palette::progress);
    button->AddComponent<engine::Button>()->AddListener([] { PlayCue(NameManager::SoundClick); });
    Label(*button, "Text", "Next level", {400, 120}, 56);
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

    AddLevelLabel(uiRoot);
    AddLevelComplete(uiRoot);

    auto* keeper = scene.CreateNode("[LevelSwap]")->AddComponent<LevelSwapKeeper>();
    keeper->manager = manager;
    Node* caption = scene.CreateNode("SwapCaption", &uiRoot);
    PlaceUi(*caption, kCentre, {0, 300}, {900, 110});
    Backdrop(*caption, 44, palette::panel).setRaycastTarget(false);
    Label(*caption, "Text", "The next yard is on its way", {880, 100}, 52);
    caption->SetActive(false);
    keeper->caption = caption;
    auto* party = keeper->node().AddComponent<LevelCelebration>();
    if (Node* coins = uiRoot.Find("CoinBurst")) party->burst = coins->GetComponent<CoinEffectMgr>();
    for (Node* root : scene.roots())
        if (root->name() == NameManager::Player) keeper->player = root;
}

} // namespace content
