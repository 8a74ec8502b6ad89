/*
 * Shared helpers that place a node on its canvas and give it a styled label, returning the
 * component so callers can adjust it further.
 */
#include "content/ScreenParts.h"

#include "content/Palette.h"

using engine::Node;
using engine::Vector2;

namespace content {

engine::RectTransform& PlaceUi(Node& n, Vector2 anchor, Vector2 position, Vector2 size) {
    auto& rect = engine::EnsureRectTransform(n);
    // With both anchors on one point, size is absolute and position an offset from it: anchor {1,
    // 1} with {-95, -250} lies inward from the top right corner.
    rect.SetAnchors(anchor, anchor);
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(position);
    return rect;
}

engine::Text& AddText(Node& node, const std::string& text, float fontSize, engine::TextAnchor align) {
    auto* label = node.AddComponent<engine::Text>();
    label->setText(text);
    label->setFontSize(fontSize);
    label->setBold(true);
    label->setAlignment(align);
    label->setColor(palette::text);
    label->SetOutline(palette::loaderTrim, 3.0f);
    label->setRaycastTarget(false);
    return *label;
}

} // namespace content
