// The level flow in the scene: the level manager under the registry with every level template,
// the level label under the top bar, the level-complete panel with its next-level button, the
// list of opened bridges, the loader's keeping while one level makes way for the next, and the
// celebration of a level won.
#include "content/LevelFlow.h"

#include "content/Palette.h"
#include "content/ScreenParts.h"

#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "foundation/SoundCue.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "ui/CoinEffectMgr.h"
#include "ui/LevelCelebration.h"
#include "ui/LevelComplete.h"
#include "ui/LevelUI.h"
#include "vehicle/BridgeManager.h"
#include "vehicle/LevelSwapKeeper.h"

#include <string>
#include <utility>

using engine::Node;
using engine::Vector2;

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
    party->burst = uiRoot.GetComponentInChildren<CoinEffectMgr>(true);
    for (Node* root : scene.roots())
        if (root->name() == NameManager::Player) keeper->player = root;
}

} // namespace content
