/*
 * Loads TrueType faces, bakes their glyphs on demand into one distance-field atlas, and turns text
 * into positioned quads. Measure and Layout both split text with BreakLines, which gets each glyph
 * from GlyphFor; a glyph seen for the first time is drawn into the atlas by Bake. Glyph metrics
 * are kept in pixels at the bake size and multiplied by size / kBakeSize when used. Both methods
 * reuse the font's own line buffer, so calls on one font must not overlap.
 */
#include "platform/ui/Font.h"
#include "platform/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

constexpr int kAtlasSize = 1024;
constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

Font* Shipped(const char* path) {
    // A failed load is stored as null too, so a missing font is warned about once and not tried
    // again. Holding the fonts by pointer keeps their addresses stable as the map grows.
    static std::unordered_map<std::string, std::unique_ptr<Font>> loaded;
    auto it = loaded.find(path);
    if (it == loaded.end()) {
        auto font = Font::Load(path);
        if (!font) Log::Warning(std::string("font not found: ") + path + " (text will not show)");
        it = loaded.emplace(path, std::move(font)).first;
    }
    return it->second.get();
}

} // namespace

struct Font::Impl {
    stbtt_fontinfo info{};
    float bakeScale = 1.0f;
};

// Defined after Impl because destroying the pointer to it needs the complete type.
Font::~Font() = default;

// Looked up once: every label asks for its face every frame.
Font* Font::Regular() {
    static Font* const face = Shipped(kRegularPath);
    return face;
}
Font* Font::Bold() {
    static Font* const face = Shipped(kBoldPath);
    return face;
}

std::unique_ptr<Font> Font::Load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return nullptr;
    std::unique_ptr<Font> font(new Font());
    // The bytes stay in the font for its whole life: stb_truetype's info points into them instead
    // of copying.
    font->file_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    font->impl_ = std::make_unique<Impl>();
    auto& info = font->impl_->info;
    const unsigned char* data = font->file_.data();
    if (font->file_.empty() || !stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)))
        return nullptr;
    // This scale makes ascent minus descent equal kBakeSize, so a text's size is the height of
    // that span. Descent is normally negative, hence the subtractions further down.
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    font->impl_->bakeScale = scale;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font->ascent_ = static_cast<float>(ascent) * scale;
    font->descent_ = static_cast<float>(descent) * scale;
    font->lineGap_ = static_cast<float>(gap) * scale;
    font->atlas_.width = font->atlas_.height = kAtlasSize;
    font->atlas_.channels = 1;
    font->atlas_.pixels.assign(static_cast<std::size_t>(kAtlasSize * kAtlasSize), 0);
    return font;
}

bool Font::Bake(char32_t codepoint, Glyph& glyph) {
    auto& info = impl_->info;
    const float scale = impl_->bakeScale;
    // A character the face lacks gets index 0, the font's own missing-glyph shape.
    glyph.index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, glyph.index, &advance, &lsb);
    glyph.advance = static_cast<float>(advance) * scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The value 128 marks the outline; it rises inside and falls outside by kValuePerPixel for
    // each pixel of distance.
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&info, scale, glyph.index, kPadding, 128, kValuePerPixel, &w, &h, &xoff, &yoff);
    if (!sdf) return true; // blank glyph (space): advance only
    // Glyphs fill a shelf from left to right with a one-pixel gap. With shelfX_ at 1000, a glyph
    // 30 wide would need 1031 of 1024 pixels, so a new shelf starts below the tallest glyph of
    // this one.
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 > kAtlasSize) {
        stbtt_FreeSDF(sdf, nullptr);
        Log::Warning("glyph atlas full; some characters will not show");
        // The advance is already set, so the text keeps its spacing around the character.
        return false;
    }
    for (int row = 0; row < h; ++row)
        std::copy_n(sdf + row * w, w, atlas_.pixels.begin() + (shelfY_ + row) * kAtlasSize + shelfX_);
    stbtt_FreeSDF(sdf, nullptr);
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    glyph.u0 = static_cast<float>(shelfX_) * inv;
    glyph.v0 = static_cast<float>(shelfY_) * inv;
    glyph.u1 = static_cast<float>(shelfX_ + w) * inv;
    glyph.v1 = static_cast<float>(shelfY_ + h) * inv;
    glyph.xoff = static_cast<float>(xoff);
    glyph.yoff = static_cast<float>(yoff);
    glyph.w = static_cast<float>(w);
    glyph.h = static_cast<float>(h);
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    // Changes with the pixels, so a holder of a copy can tell that it is out of date.
    ++atlas_.version;
    return true;
}

const Font::Glyph& Font::GlyphFor(char32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    Glyph glyph;
    // The result is not needed: a glyph that found no room is cached as well, so it is not baked
    // again on every use.
    Bake(codepoint, glyph);
    return glyphs_.emplace(codepoint, glyph).first->second;
}

// Takes glyph indices, not codepoints, and returns bake-size pixels that callers still have to
// scale.
float Font::Kern(int a, int b) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, a, b)) * impl_->bakeScale;
}

// Splits text into byte ranges, breaking at newlines and, when wrapWidth is above 0, at the last
// space that fits. There is always at least one line, even for empty text, and Layout relies on
// that when it subtracts one from the count.
void Font::BreakLines(std::string_view text, float scale, float wrapWidth, std::vector<Line>& lines) {
    lines.clear();
    std::size_t lineStart = 0, lastSpace = std::string_view::npos, i = 0;
    float width = 0, widthAtSpace = 0;
    int previous = 0;
    while (i < text.size()) {
        const std::size_t at = i;
        const char32_t cp = NextCodepoint(text, i);
        if (cp == U'\n') {
            lines.push_back({lineStart, at, width});
            lineStart = i, width = 0, previous = 0, lastSpace = std::string_view::npos;
            continue;
        }
        const Glyph& g = GlyphFor(cp);
        const float step = (g.advance + (previous ? Kern(previous, g.index) : 0.0f)) * scale;
        if (cp == U' ') lastSpace = at, widthAtSpace = width;
        // With characters 10 wide and a wrap width of 35, "aa bb" overflows at the first b (40):
        // the line ends before the space with width 20, and reading resumes after it. A word with
        // no space before it on its line is left to overflow, and a space never starts a wrap.
        if (wrapWidth > 0 && width + step > wrapWidth && lastSpace != std::string_view::npos && cp != U' ') {
            lines.push_back({lineStart, lastSpace, widthAtSpace});
            i = lastSpace + 1;
            lineStart = i, width = 0, previous = 0, lastSpace = std::string_view::npos;
            continue;
        }
        width += step;
        previous = g.index;
    }
    lines.push_back({lineStart, text.size(), width});
}

Vector2 Font::Measure(std::string_view text, float size, float wrapWidth, float lineSpacing) {
    const float scale = size / kBakeSize;
    BreakLines(text, scale, wrapWidth, lines_);
    float widest = 0;
    for (const Line& l : lines_) widest = std::max(widest, l.width);
    // Counts the line gap and spacing after the last line too, unlike the block height in Layout.
    const float lineHeight = (ascent_ - descent_ + lineGap_) * scale * lineSpacing;
    return {widest, lineHeight * static_cast<float>(lines_.size())};
}

void Font::Layout(std::string_view text, const TextLayout& layout, const Rect& rect,
                  std::vector<GlyphQuad>& out) {
    const float scale = layout.size / kBakeSize;
    BreakLines(text, scale, layout.wrap ? rect.width : 0.0f, lines_);
    const float lineHeight = (ascent_ - descent_ + lineGap_) * scale * layout.lineSpacing;
    const float block = lineHeight * static_cast<float>(lines_.size() - 1) + (ascent_ - descent_) * scale;
    // Alignments form a grid of three columns (left, centre, right) by three rows (top, middle,
    // bottom): value 5 is column 2, row 1, so right and middle.
    const int column = static_cast<int>(layout.alignment) % 3, row = static_cast<int>(layout.alignment) / 3;
    // Y points up. For the middle row, a block of 40 in a rect of height 100 at y 0 has its top at
    // 70 and its bottom at 30.
    const float top =
        row == 0 ? rect.y + rect.height : (row == 1 ? rect.y + (rect.height + block) * 0.5f : rect.y + block);
    float baseline = top - ascent_ * scale;
    for (const Line& line : lines_) {
        float pen = column == 0 ? rect.x
                                : (column == 1 ? rect.x + (rect.width - line.width) * 0.5f
                                               : rect.x + rect.width - line.width);
        int previous = 0;
        for (std::size_t i = line.begin; i < line.end;) {
            const char32_t cp = NextCodepoint(text, i);
            const Glyph& g = GlyphFor(cp);
            // The same kerning as in BreakLines, so the pen's travel agrees with the width used
            // for alignment.
            if (previous) pen += Kern(previous, g.index) * scale;
            if (g.w > 0) {
                // The bitmap's yoff counts downwards from the baseline, so it is subtracted: -30
                // at scale 0.5 puts the top edge 15 above the baseline.
                const float x0 = pen + g.xoff * scale, y1 = baseline - g.yoff * scale;
                // Atlas rows run downwards while y runs up, so the bottom edge takes v1 and the
                // top edge v0.
                out.push_back({x0, y1 - g.h * scale, x0 + g.w * scale, y1, g.u0, g.v1, g.u1, g.v0});
            }
            pen += g.advance * scale;
            previous = g.index;
        }
        baseline -= lineHeight;
    }
}

float Font::OutlineEdge(float width, float size) {
    const float bakePixels = width * kBakeSize / std::max(size, 1e-3f);
    // 0.5 is the glyph's own edge, and a wider outline lowers the threshold. The floor of 0.04
    // stays above the zeros of the empty atlas, which would otherwise count as outline.
    return std::clamp(0.5f - bakePixels * kValuePerPixel / 255.0f, 0.04f, 0.5f);
}

// Decodes one UTF-8 character and moves i past it; i must be below s.size() on entry. Malformed
// input yields U+FFFD, and since at least one byte is consumed, callers' loops always advance.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i++);
    if (c < 0x80) return c;
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) > s.size()) return U'\uFFFD';
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const unsigned char cc = byte(i);
        // The offending byte is not consumed, so it is decoded next as a start of its own.
        if ((cc & 0xC0) != 0x80) return U'\uFFFD';
        cp = (cp << 6) | (cc & 0x3F);
        ++i;
    }
    return cp;
}

} // namespace engine
