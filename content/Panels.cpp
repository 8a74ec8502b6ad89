// The player's panels under the UI root: the upgrade panel (which also counts the HUD's numbers),
// the settings button with its two switches, and the coin burst.
#include "content/Panels.h"

#include "content/Hud.h"
#include "content/Palette.h"
#include "content/ScreenParts.h"

#include "foundation/NameManager.h"
#include "foundation/Upgrades.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "ui/CoinEffectMgr.h"
#include "ui/SettingBtn.h"
#include "ui/UICurrencyCollect.h"
#include "ui/UpgradePanel.h"

#include <string>

using engine::Node;
using engine::Vector2;

namespace content {
namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kBottomCentre{0.5f, 0.0f};
constexpr Vector2 kTopRight{1.0f, 1.0f};

// The loader is built after the panels, so the panel learns where its wheels are once the whole
// scene stands.
class UpgradeWheelLink : public engine::Component {
    ENGINE_COMPONENT(UpgradeWheelLink)
public:
    void Start() override {
        Node* player = scene().Find(NameManager::Player);
        Node* wheels = player ? player->Find("Wheels") : nullptr;
        if (auto* panel = GetComponent<UpgradePanel>(); panel && wheels) panel->wheel = wheels;
    }
};

Node* UiNode(Node& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    Node* n = parent.scene().CreateNode(name, &parent);
    PlaceUi(*n, anchor, position, size);
    return n;
}

engine::Image* AddImage(Node& n, engine::SpritePtr sprite, engine::Color color, bool pressable = false) {
    auto* image = n.AddComponent<engine::Image>();
    image->setSprite(std::move(sprite));
    image->setColor(color);
    image->setRaycastTarget(pressable);
    return image;
}

engine::Image* ImageNode(Node& parent, const std::string& name, Vector2 position, Vector2 size,
                         engine::SpritePtr sprite, engine::Color color) {
    return AddImage(*UiNode(parent, name, kCentre, position, size), std::move(sprite), color);
}

engine::Text* Label(Node& parent, const std::string& name, const std::string& text, Vector2 position,
                    Vector2 size, float fontSize,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    return &AddText(*UiNode(parent, name, kCentre, position, size), text, fontSize, align);
}

// One row: name, a bar over its track, and the buy button whose first child is the price. Only
// the buttons take a press: a thumb that rests on the rest of the panel still steers.
void AddRow(Node& panel, const char* name, const char* caption, float y, std::int32_t price) {
    Node* row = UiNode(panel, name, kCentre, {0, y}, {920, 140});
    AddImage(*row, engine::Sprites::RoundedRect(28), palette::loaderTrim.Shade(1.25f));
    Label(*row, "Name", caption, {-190, 30}, {480, 64}, 48, engine::TextAnchor::MiddleLeft);
    ImageNode(*row, "Track", {-190, -32}, {480, 34}, engine::Sprites::RoundedRect(17), palette::loaderTrim);
    ImageNode(*row, NameManager::UIProcess, {-190, -32}, {480, 34}, engine::Sprites::RoundedRect(17),
              palette::progress);
    Node* buy = UiNode(*row, NameManager::UIUpgradeBtn, kCentre, {300, 0}, {280, 112});
    AddImage(*buy, engine::Sprites::RoundedRect(36), palette::accent, true);
    buy->AddComponent<engine::Button>();
    Label(*buy, "Price", "$" + std::to_string(price), {22, 0}, {200, 90}, 52);
    ImageNode(*buy, "Coin", {-96, 0}, {60, 60}, engine::Sprites::Icon(engine::SpriteIcon::Coin),
              palette::coin);
}

void BuildUpgradePanel(Node& uiRoot, const HudNodes& hud) {
    // The lower third of the screen at most: the loader and the road ahead stay in view above it.
    constexpr Vector2 size{1000, 580};
    Node* shown = UiNode(uiRoot, "UpgradeShown", kBottomCentre, {0, 24 + size.y / 2}, {0, 0});
    Node* panel = UiNode(uiRoot, "UpgradePanel", kBottomCentre, {0, 0}, size);
    panel->setLocalPosition({0, UpgradePanel::kHiddenHeight, 0});
    AddImage(*panel, engine::Sprites::RoundedRect(48), palette::panel);
    // A row for each upgrade, top down in the table's order.
    float y = 118;
    for (const Upgrade& row : Upgrades()) {
        AddRow(*panel, row.name, row.caption, y, row.firstPrice);
        y -= 150;
    }
    Label(*panel, "Title", "UPGRADES", {0, 235}, {600, 80}, 56);
    Node* close = UiNode(*panel, NameManager::UICloseBtn, kTopRight, {-16, -12}, {96, 96});
    AddImage(*close, engine::Sprites::Circle(), palette::carCom, true);
    close->AddComponent<engine::Button>();
    ImageNode(*close, "Cross", {0, 0}, {56, 56}, engine::Sprites::Icon(engine::SpriteIcon::Close),
              palette::text);

    auto* upgrade = panel->AddComponent<UpgradePanel>();
    upgrade->CoinCount = hud.coins;
    upgrade->IronCount = hud.iron;
    upgrade->PartCount = hud.parts;
    upgrade->target = shown;
    panel->AddComponent<UpgradeWheelLink>();
}

// A round switch over its backdrop; the backdrop folds with it.
void AddSwitch(Node& button, const std::string& name, float y) {
    ImageNode(button, name + "Back", {0, y}, {120, 120}, engine::Sprites::Circle(), palette::panel);
    Node* toggle = UiNode(button, name, kCentre, {0, y}, {88, 88});
    AddImage(*toggle, engine::Sprites::White(), palette::text, true);
    toggle->AddComponent<engine::Button>();
}

void BuildSettingButton(Node& uiRoot, std::function<void()> saveRecord) {
    Node* button = UiNode(uiRoot, NameManager::UISettingBtn, kTopRight, {-95, -250}, {130, 130});
    AddImage(*button, engine::Sprites::Circle(), palette::panel, true);
    button->AddComponent<engine::Button>();
    // The gear carries the button's name too, so it stays when the switches fold.
    ImageNode(*button, NameManager::UISettingBtn, {0, 0}, {92, 92},
              engine::Sprites::Icon(engine::SpriteIcon::Gear), palette::text);
    AddSwitch(*button, NameManager::UISound, -150);
    AddSwitch(*button, NameManager::UIMusic, -290);
    AddSwitch(*button, NameManager::UIVibrator, -430);
    if (saveRecord) {
        AddSwitch(*button, SettingBtn::kRecordSwitch, -570);
        Node* toggle = button->Find(SettingBtn::kRecordSwitch);
        toggle->GetComponent<engine::Image>()->setSprite(engine::Sprites::Circle());
        toggle->GetComponent<engine::Image>()->setColor(palette::carCom);
        Label(*toggle, "Rec", "REC", {0, 0}, {88, 88}, 30)->setRaycastTarget(false);
    }
    auto* settings = button->AddComponent<SettingBtn>();
    settings->saveRecord = std::move(saveRecord);
    using engine::SpriteIcon;
    settings->soundSprites = {engine::Sprites::Icon(SpriteIcon::SoundOff),
                              engine::Sprites::Icon(SpriteIcon::SoundOn)};
    settings->musicSprites = {engine::Sprites::Icon(SpriteIcon::MusicOff),
                              engine::Sprites::Icon(SpriteIcon::MusicOn)};
    settings->vibratorSprites = {engine::Sprites::Icon(SpriteIcon::VibrationOff),
                                 engine::Sprites::Icon(SpriteIcon::VibrationOn)};
}

engine::Template UiCoinTemplate() {
    return {"UICoin", [](Node& coin) {
                auto& rect = engine::EnsureRectTransform(coin);
                rect.setSizeDelta({90, 90});
                AddImage(coin, engine::Sprites::Icon(engine::SpriteIcon::Coin), palette::coin);
                coin.AddComponent<engine::CanvasGroup>()->setBlocksRaycasts(false);
                coin.AddComponent<UICurrencyCollect>();
            }};
}

CoinEffectMgr* BuildCoinBurst(Node& uiRoot, const HudNodes& hud) {
    // Above the level-complete panel, so a celebration's coins rise clear of its button.
    Node* burst = UiNode(uiRoot, "CoinBurst", kCentre, {0, 420}, {0, 0});
    auto* effect = burst->AddComponent<CoinEffectMgr>();
    effect->Coin = UiCoinTemplate();
    effect->num = 10;
    effect->time = 0.15f;
    effect->targetPos = hud.coinsIcon;
    return effect;
}

} // namespace

PanelNodes BuildPanels(Node& uiRoot, const HudNodes& hud, std::function<void()> saveRecord) {
    BuildUpgradePanel(uiRoot, hud);
    BuildSettingButton(uiRoot, std::move(saveRecord));
    return {.coinBurst = BuildCoinBurst(uiRoot, hud)};
}

} // namespace content
