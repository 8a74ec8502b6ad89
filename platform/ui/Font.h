#pragma once
// A TrueType font read with stb_truetype. Glyphs are baked on first use as signed distance fields
// into one atlas per font, so text stays sharp at any size and can have an outline.
#include "platform/ui/Rect.h"
#include "platform/ui/Sprite.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// One glyph's quad in the text rectangle's space and its place in the atlas (v from the top).
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

struct TextLayout {
    float size = 36.0f; // em height in canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = false; // break lines at the rectangle's width
    float lineSpacing = 1.0f;
};

class Font {
public:
    static constexpr float kBakeSize = 48.0f; // pixel height the distance fields are made at
    static constexpr int kPadding = 6;        // pixels of distance kept around each glyph
    static constexpr float kValuePerPixel = 128.0f / kPadding;

    // The shipped faces (DejaVu Sans and Sans Bold); nullptr, with one warning, when missing.
    static Font* Regular();
    static Font* Bold();
    static std::unique_ptr<Font> Load(const std::filesystem::path& path);
    ~Font();

    const TextureData& atlas() const { return atlas_; }
    // Appends the quads of `text` laid out in `rect`.
    void Layout(std::string_view text, const TextLayout& layout, const Rect& rect,
                std::vector<GlyphQuad>& out);
    // Width and height of the laid-out text (wrapWidth <= 0: no wrapping).
    Vector2 Measure(std::string_view text, float size, float wrapWidth = 0.0f, float lineSpacing = 1.0f);
    // The distance-field threshold that draws an outline `width` canvas units wide at `size`.
    static float OutlineEdge(float width, float size);

private:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float xoff = 0, yoff = 0, w = 0, h = 0; // bake pixels, y down
        float advance = 0;                      // bake pixels
        int index = 0;
    };
    struct Line {
        std::size_t begin, end;
        float width;
    };
    Font() = default;
    const Glyph& GlyphFor(char32_t codepoint);
    bool Bake(char32_t codepoint, Glyph& glyph);
    float Kern(int a, int b) const;
    void BreakLines(std::string_view text, float scale, float wrapWidth, std::vector<Line>& lines);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<unsigned char> file_;
    TextureData atlas_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<Line> lines_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0; // bake pixels
};

// Reads one code point of UTF-8 at `i` and moves past it; a bad byte reads as U+FFFD.
char32_t NextCodepoint(std::string_view text, std::size_t& i);

} // namespace engine
