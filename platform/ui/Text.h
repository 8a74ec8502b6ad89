#pragma once
// A text label: a UTF-8 string drawn with DejaVu Sans (or Sans Bold) in its rectangle.
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

#include <string>

namespace engine {

class Text : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // Em height in canvas units.
    float fontSize() const { return layout_.size; }
    void setFontSize(float size) { layout_.size = size; }
    TextAnchor alignment() const { return layout_.alignment; }
    void setAlignment(TextAnchor a) { layout_.alignment = a; }
    bool bold() const { return bold_; }
    void setBold(bool on) { bold_ = on; }
    bool wrap() const { return layout_.wrap; }
    void setWrap(bool on) { layout_.wrap = on; }
    float lineSpacing() const { return layout_.lineSpacing; }
    void setLineSpacing(float s) { layout_.lineSpacing = s; }
    // A rim around the letters, `width` canvas units wide (0: none).
    void SetOutline(Color color, float width) { outlineColor_ = color, outlineWidth_ = width; }
    Color outlineColor() const { return outlineColor_; }
    float outlineWidth() const { return outlineWidth_; }

    const TextLayout& layout() const { return layout_; }
    // The face it draws with; nullptr when the font file is missing.
    Font* font() const { return bold_ ? Font::Bold() : Font::Regular(); }
    // Size of the text as laid out at its rectangle's width.
    Vector2 preferredSize() const;

private:
    std::string text_;
    TextLayout layout_;
    bool bold_ = false;
    Color outlineColor_ = Color::black();
    float outlineWidth_ = 0.0f;
};

} // namespace engine
