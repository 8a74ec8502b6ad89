/*
 * Builds three pills in a row along the top of the screen, each an icon beside a number, and hands
 * back the nodes that other builders need. BuildHud makes the bar and calls AddCounter once per
 * currency, which in turn uses AddLabel for the number. Nothing here updates the numbers later:
 * that is left to whoever receives the HudNodes.
 */
#include "content/Hud.h"

#include "content/Palette.h"
#include "content/ScreenParts.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <string>

using engine::Node;
using engine::Vector2;

namespace {

engine::Text* AddLabel(Node& parent, const char* name, Vector2 position, Vector2 size, float fontSize,
                       engine::TextAnchor align) {
    Node* n = parent.scene().CreateNode(name, &parent);
    content::PlaceUi(*n, {0.5f, 0.5f}, position, size);
    return &content::AddText(*n, "", fontSize, align);
}

// Carries one pill's pointers from AddCounter to BuildHud, which copies them into HudNodes; it
// owns none of them.
struct Counter {
    Node* pill;
    Node* icon;
    engine::Text* count;
};

// A pill with an icon at its left and a number: the icon is where flying items land.
Counter AddCounter(Node& bar, const char* name, float x, engine::SpriteIcon icon, engine::Color iconColor) {
    engine::Scene& scene = bar.scene();
    Node* pill = scene.CreateNode(name, &bar);
    // x counts from the left of a 1080-wide layout, while the pill hangs from the top middle: 180,
    // 540 and 900 become -360, 0 and 360, leaving 60 between pills 300 wide.
    content::PlaceUi(*pill, {0.5f, 1.0f}, {x - 540.0f, -100.0f}, {300, 92});
    auto* back = pill->AddComponent<engine::Image>();
    // Half the pill's height of 92, so its ends are fully round.
    back->setSprite(engine::Sprites::RoundedRect(46));
    back->setColor(palette::panel);
    back->setRaycastTarget(false);
    Node* iconNode = scene.CreateNode(std::string(name) + "Icon", pill);
    content::PlaceUi(*iconNode, {0.5f, 0.5f}, {-105, 0}, {84, 84});
    auto* image = iconNode->AddComponent<engine::Image>();
    image->setSprite(engine::Sprites::Icon(icon));
    image->setColor(iconColor);
    image->setRaycastTarget(false);
    engine::Text* count = AddLabel(*pill, "Count", {35, 0}, {200, 80}, 52, engine::TextAnchor::MiddleCenter);
    count->setText("0");
    return {pill, iconNode, count};
}

} // namespace

namespace content {

HudNodes BuildHud(Node& canvas) {
    engine::Scene& scene = canvas.scene();
    Node* bar = scene.CreateNode("HUD", &canvas);
    // The pills are placed from the bar's top edge, so the bar has to fill the canvas.
    engine::EnsureRectTransform(*bar).Stretch();
    const Counter coins = AddCounter(*bar, "Coins", 180, engine::SpriteIcon::Coin, palette::coin);
    const Counter iron = AddCounter(*bar, "Iron", 540, engine::SpriteIcon::Ingot, palette::iron);
    const Counter parts = AddCounter(*bar, "Parts", 900, engine::SpriteIcon::Gear, palette::part);
    return {.coins = coins.count,
            .iron = iron.count,
            .parts = parts.count,
            .coinsPill = coins.pill,
            .coinsIcon = coins.icon,
            .ironIcon = iron.icon,
            .partsIcon = parts.icon};
}

} // namespace content
