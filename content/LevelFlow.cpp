// The level flow in the scene: the level manager under the registry with every level template,
// the level label under the top bar, the level-complete panel with its next-level button, the
// list of opened bridges, the loader's keeping while one level makes way for the next, and the
// celebration of a level won.
#include "content/LevelFlow.h"

#include "content/Level.h"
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
#include "ui/YardList.h"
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
void AddLevelLabel(Node& uiRoot, int firstLevel) {
    Node* panel = uiRoot.scene().CreateNode("LevelUI", &uiRoot);
    PlaceUi(*panel, kTopCentre, {0, -205}, {300, 76});
    Backdrop(*panel, 38, palette::panel).setRaycastTarget(false);
    Label(*panel, "LevelText", ("Level " + std::to_string(firstLevel)).c_str(), {280, 70}, 46);
    panel->AddComponent<LevelUI>();
}

// A button of `size` at `position` from the centre of `parent`, with its label as first child.
Node* AddButton(Node& parent, const char* name, Vector2 position, Vector2 size, const char* text,
                float fontSize, engine::Color color) {
    Node* button = parent.scene().CreateNode(name, &parent);
    PlaceUi(*button, kCentre, position, size);
    Backdrop(*button, size.y * 0.3f, color);
    button->AddComponent<engine::Button>()->AddListener([] { PlayCue(NameManager::SoundClick); });
    Label(*button, "Text", text, {size.x - 20, size.y - 10}, fontSize);
    return button;
}

// The panel shown when a level is won: a title, the button that brings the next level, what the
// yard gave, and how this yard went against its bests.
void AddLevelComplete(Node& uiRoot, LevelCelebration& party) {
    engine::Scene& scene = uiRoot.scene();
    Node* panel = scene.CreateNode("LevelComplete", &uiRoot);
    PlaceUi(*panel, kCentre, {0, 80}, {800, 860});
    Backdrop(*panel, 48, palette::panel);
    engine::Text& title = Label(*panel, "Title", "Level complete!", {740, 110}, 72);
    engine::EnsureRectTransform(title.node()).setAnchoredPosition({0, 340});
    AddButton(*panel, "NextBtn", {0, -320}, {420, 140}, "Next level", 56, palette::progress);
    engine::Text& result = Label(*panel, "Result", "", {720, 150}, 40);
    engine::EnsureRectTransform(result.node()).setAnchoredPosition({0, -125});
    Node* summary = scene.CreateNode("Summary", panel);
    PlaceUi(*summary, kCentre, {0, 130}, {700, 280});
    const auto line = [&](const char* name, float y) {
        engine::Text& text = Label(*summary, name, "", {700, 60}, 46);
        engine::EnsureRectTransform(text.node()).setAnchoredPosition({0, y});
        return &text;
    };
    party.carsLine = line("Cars", 100);
    party.coinsLine = line("Coins", 35);
    party.timeLine = line("Time", -30);
    engine::Text* reward = line("Reward", -100);
    reward->setColor(palette::coin);
    party.rewardLine = reward;
    panel->AddComponent<LevelComplete>();
    panel->SetActive(false);
}

// Beside the level label, the button to the yards already won; the list itself in the middle.
void AddYardList(Node& uiRoot) {
    engine::Scene& scene = uiRoot.scene();
    Node* open = scene.CreateNode("YardsBtn", &uiRoot);
    PlaceUi(*open, kTopCentre, {225, -205}, {130, 76});
    Backdrop(*open, 30, palette::progress);
    open->AddComponent<engine::Button>()->AddListener([] { PlayCue(NameManager::SoundClick); });
    Label(*open, "Text", "Yards", {120, 66}, 36);
    open->AddComponent<YardListButton>();

    constexpr int kRows = 6;
    constexpr float kRowHeight = 112;
    Node* panel = scene.CreateNode("YardList", &uiRoot);
    PlaceUi(*panel, kCentre, {0, 120}, {820, 1080});
    Backdrop(*panel, 48, palette::panel);
    engine::Text& title = Label(*panel, "Title", "Yards won", {760, 100}, 60);
    engine::EnsureRectTransform(title.node()).setAnchoredPosition({0, 460});
    for (int i = 0; i < kRows; ++i)
        AddButton(*panel, ("Row" + std::to_string(i)).c_str(), {0, 350 - kRowHeight * static_cast<float>(i)},
                  {740, 96}, "", 40, palette::progress);
    AddButton(*panel, "Prev", {-300, -400}, {120, 96}, "<", 56, palette::progress);
    AddButton(*panel, "Next", {300, -400}, {120, 96}, ">", 56, palette::progress);
    AddButton(*panel, "Close", {0, -400}, {300, 96}, "Close", 48, palette::progress);
    panel->AddComponent<YardList>();
    panel->SetActive(false);
}

// Under the level label: the offer to go on where the player got to.
void AddContinueOffer(Node& uiRoot) {
    Node* panel = uiRoot.scene().CreateNode("ContinueOffer", &uiRoot);
    PlaceUi(*panel, kTopCentre, {0, -390}, {640, 100});
    AddButton(*panel, "Go", {-50, 0}, {520, 96}, "Continue", 44, palette::progress);
    AddButton(*panel, "Close", {280, 0}, {84, 84}, "x", 44, palette::panel);
    panel->AddComponent<ContinueOffer>();
}

} // namespace

void BuildLevelFlow(Node& registry, Node& uiRoot, Node& level, std::vector<engine::Template> levels,
                    int firstLevel, const HudNodes& hud) {
    engine::Scene& scene = registry.scene();
    auto* manager = scene.CreateNode("LevelManager", &registry)->AddComponent<LevelManager>();
    manager->firstLevel = firstLevel;
    // After the files' yards, yards made from their number, without end. Should one ever fail the
    // loader's checks (the tests make sure none does), the last file's yard is played again.
    const engine::Template fallback = levels.back();
    manager->madeLevel = [fallback, hud](int number) { return MadeLevelTemplate(number, hud, fallback); };
    manager->levels = std::move(levels);
    manager->levelParent = level.parent();
    manager->currentLevel = &level;
    scene.CreateNode("[BridgeManager]")->AddComponent<BridgeManager>();

    auto* keeper = scene.CreateNode("[LevelSwap]")->AddComponent<LevelSwapKeeper>();
    auto* party = keeper->node().AddComponent<LevelCelebration>();
    AddLevelLabel(uiRoot, firstLevel);
    AddLevelComplete(uiRoot, *party);
    // The list, once opened, lies over the offer.
    AddContinueOffer(uiRoot);
    AddYardList(uiRoot);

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
