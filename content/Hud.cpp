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

// A pill with an icon at its left and a number: the icon is where flying items land.
engine::Text* AddCounter(Node& bar, const char* name, float x, engine::SpriteIcon icon,
                         engine::Color iconColor) {
    engine::Scene& scene = bar.scene();
    Node* pill = scene.CreateNode(name, &bar);
    content::PlaceUi(*pill, {0.5f, 1.0f}, {x - 540.0f, -100.0f}, {300, 92});
    auto* back = pill->AddComponent<engine::Image>();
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
    return count;
}

} // namespace

namespace content {

HudCounters BuildHud(Node& canvas) {
    engine::Scene& scene = canvas.scene();
    Node* bar = scene.CreateNode("HUD", &canvas);
    engine::EnsureRectTransform(*bar).Stretch();
    HudCounters counters;
    counters.coins = AddCounter(*bar, "Coins", 180, engine::SpriteIcon::Coin, palette::coin);
    counters.iron = AddCounter(*bar, "Iron", 540, engine::SpriteIcon::Ingot, palette::iron);
    counters.parts = AddCounter(*bar, "Parts", 900, engine::SpriteIcon::Gear, palette::part);
    return counters;
}

HudCounters FindHud(const Node& canvas) {
    auto label = [&](const char* path) -> engine::Text* {
        Node* n = canvas.Find(path);
        return n ? n->GetComponent<engine::Text>() : nullptr;
    };
    return {label("HUD/Coins/Count"), label("HUD/Iron/Count"), label("HUD/Parts/Count")};
}

} // namespace content
