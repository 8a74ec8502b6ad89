#pragma once
// The pieces every screen builder uses: a node anchored on its canvas, a label in the game's style.
#include "platform/core/Node.h"
#include "platform/math/Vector.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

namespace content {

// Anchors `n` on its screen canvas at `anchor` (both corners), at `position` from it, `size` big.
engine::RectTransform& PlaceUi(engine::Node& n, engine::Vector2 anchor, engine::Vector2 position,
                               engine::Vector2 size);

// A text on `node` in the game's label style: bold white with a dark outline, taking no presses.
engine::Text& AddText(engine::Node& node, const std::string& text, float fontSize,
                      engine::TextAnchor align = engine::TextAnchor::MiddleCenter);

} // namespace content
