/*
 * Measures a label's text in its font, at the rectangle's width only when wrapping is on.
 */
#include "platform/ui/Text.h"
#include "platform/ui/RectTransform.h"

namespace engine {

Vector2 Text::preferredSize() const {
    Font* f = font();
    if (!f) return {};
    const float wrapWidth = layout_.wrap ? rectTransform().rect().width : 0.0f;
    return f->Measure(text_, layout_.size, wrapWidth, layout_.lineSpacing);
}

} // namespace engine
