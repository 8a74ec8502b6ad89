/*
 * Turns the canvases into vertices, indices, batches and passes for a renderer. Build walks each
 * canvas's nodes depth first; AddImage and AddText cut graphics into quads, Quad stores the
 * corners and BatchFor picks the batch. A batch has one texture slot per kind, so pictures and
 * glyphs can share it. The last openCount_ batches are open: batches_[size - openCount_ + b] goes
 * with open_[b], which holds its indices until Flush lays them end to end.
 */
#include "platform/ui/UiDrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace engine {
namespace {

Color Premix(const Graphic& g, float alpha) {
    Color c = g.color() * g.tint();
    // Group alpha goes into the alpha only; red, green and blue are left unmultiplied by it.
    c.a *= alpha;
    return c;
}

// Rectangles that share pixels; touching edges share none (each pixel on an edge belongs to one
// side only).
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

TextureKind KindOf(const TextureData& texture) {
    return texture.channels == 1 ? TextureKind::Field : TextureKind::Sprite;
}

void UiDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    passes_.clear();
    // open_ itself is kept, so its vectors can be reused with the memory they have.
    openCount_ = 0;
}

void UiDrawList::Build(const Scene* scene) {
    Clear();
    Canvas::Collect(canvases_);
    for (Canvas* canvas : canvases_) {
        if (scene && &canvas->scene() != scene) continue;
        const bool screen = canvas->isScreenSpace();
        if (screen) canvas->FitToScreen();
        // A screen canvas is always drawn over everything; its own overlay flag changes nothing.
        const bool overlay = screen || canvas->overlay();
        // Drops a pass in which nothing was drawn, so canvases of the same kind on both sides of
        // it can share one.
        if (!passes_.empty() && passes_.back().batchCount == 0 && openCount_ == 0) passes_.pop_back();
        if (passes_.empty() || passes_.back().screenSpace != screen || passes_.back().overlay != overlay) {
            // Closes the open batches so no quad of the new pass can join an earlier one.
            Flush();
            passes_.push_back({screen, overlay, static_cast<std::uint32_t>(batches_.size()), 0});
            reorder_ = screen;
        }
        AddNode(canvas->node(), 1.0f);
        passes_.back().batchCount = static_cast<std::uint32_t>(batches_.size()) - passes_.back().firstBatch;
    }
    Flush();
    if (!passes_.empty() && passes_.back().batchCount == 0) passes_.pop_back();
}

void UiDrawList::Flush() {
    const std::size_t first = batches_.size() - openCount_;
    for (std::size_t b = 0; b < openCount_; ++b) {
        UiBatch& batch = batches_[first + b];
        // Batches fill up in turns, so their ranges are known only now: 12 and 6 indices in an
        // empty list start at 0 and 12.
        batch.firstIndex = static_cast<std::uint32_t>(indices_.size());
        batch.indexCount = static_cast<std::uint32_t>(open_[b].indices.size());
        indices_.insert(indices_.end(), open_[b].indices.begin(), open_[b].indices.end());
    }
    openCount_ = 0;
}

// Looks from the newest open batch back for one whose slot is free or holds this texture. For
// sprites A, B, A the third quad passes B's batch if it covers none of B's quads and joins the
// first, giving two batches, not three; if it covers one, a new batch keeps the order. The result
// counts from the first open batch, and the caller must fill the slot.
std::size_t UiDrawList::BatchFor(const TextureData* texture, const Rect& bounds) {
    const int slot = SlotOfKind(KindOf(*texture));
    const std::size_t first = batches_.size() - openCount_;
    for (std::size_t b = openCount_; b-- > 0;) {
        const TextureData* held = batches_[first + b].textures[slot];
        if (!held || held == texture) return b;
        if (!reorder_) break;
        // To be drawn before this batch's quads, it may cover none of them.
        const Open& o = open_[b];
        bool covers = false;
        if (Overlap(o.bounds, bounds))
            for (const Rect& q : o.quads)
                if ((covers = Overlap(q, bounds))) break;
        if (covers) break;
    }
    batches_.push_back({});
    if (open_.size() <= openCount_) open_.emplace_back();
    Open& fresh = open_[openCount_];
    fresh.indices.clear();
    fresh.quads.clear();
    fresh.bounds = bounds;
    return openCount_++;
}

// All groups of the node are applied before its graphics, so component order does not matter to
// them; at zero the whole subtree is skipped. A node comes before its children, so they are drawn
// over it.
void UiDrawList::AddNode(const Node& node, float alpha) {
    if (!node.activeInHierarchy()) return;
    for (const auto& c : node.components())
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled())
            alpha *= group->alpha();
    if (alpha <= 0.0f) return;
    for (const auto& c : node.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(c.get()))
            AddImage(*image, alpha);
        else if (auto* text = dynamic_cast<const Text*>(c.get()))
            AddText(*text, alpha);
    }
    for (const Node* child : node.children()) AddNode(*child, alpha);
}

void UiDrawList::Quad(const Frame& f, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                      float v1, Color c, float edge, const TextureData* texture) {
    const Vector3 p[4] = {f.At(x0, y0), f.At(x0, y1), f.At(x1, y1), f.At(x1, y0)};
    // Starts at a corner, not at a default Rect, which would stretch the box to (0, 0).
    Rect bounds{p[0].x, p[0].y, 0, 0};
    for (const Vector3& corner : p) bounds = Union(bounds, {corner.x, corner.y, 0, 0});
    const std::size_t b = BatchFor(texture, bounds);
    const int slot = SlotOfKind(KindOf(*texture));
    batches_[batches_.size() - openCount_ + b].textures[slot] = texture;
    Open& open = open_[b];
    open.bounds = Union(open.bounds, bounds);
    open.quads.push_back(bounds);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const float us[4] = {u0, u0, u1, u1}, vs[4] = {v0, v1, v1, v0};
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({p[i].x, p[i].y, p[i].z, us[i], vs[i], c.r, c.g, c.b, c.a, edge});
    // Two triangles sharing a diagonal: base 8 gives 8, 9, 10 and 8, 10, 11.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) open.indices.push_back(base + i);
}

void UiDrawList::AddImage(const Image& image, float alpha) {
    const Color color = Premix(image, alpha);
    if (color.a <= 0.0f || image.fillAmount() <= 0.0f) return;
    const Rect r = image.rectTransform().rect();
    const Node& n = image.node();
    const Vector3 o = n.TransformPoint({0, 0, 0});
    const Frame f{o, n.TransformPoint({1, 0, 0}) - o, n.TransformPoint({0, 1, 0}) - o};
    const SpritePtr sprite = image.sprite() ? image.sprite() : Sprites::White();
    // Batches keep this bare pointer, so the image must hold on to its sprite while the list is in
    // use.
    const TextureData* tex = &sprite->texture();
    SpriteBorder b = sprite->border();
    const float k = image.borderScale();
    float bl = b.left * k, br = b.right * k, bb = b.bottom * k, bt = b.top * k;
    // Corners larger than the rectangle shrink together so the shape stays whole.
    const float sx = bl + br > r.width && bl + br > 0 ? r.width / (bl + br) : 1.0f;
    const float sy = bb + bt > r.height && bb + bt > 0 ? r.height / (bb + bt) : 1.0f;
    bl *= sx, br *= sx, bb *= sy, bt *= sy;
    const float w = static_cast<float>(sprite->width()), h = static_cast<float>(sprite->height());
    const float xs[4] = {r.x, r.x + bl, r.x + r.width - br, r.x + r.width};
    // Uses the unscaled border: borderScale changes the size on the canvas, not the pixels read.
    const float us[4] = {0, b.left / w, 1 - b.right / w, 1};
    const float ys[4] = {r.y, r.y + bb, r.y + r.height - bt, r.y + r.height};
    // Runs backwards because ys go up and v counts from the top.
    const float vs[4] = {1, 1 - b.bottom / h, b.top / h, 0};
    const float clip = r.x + r.width * image.fillAmount();
    const int step = b.any() ? 1 : 3;
    for (int i = 0; i < 3; i += step)
        for (int j = 0; j < 3; j += step) {
            float x0 = xs[i], x1 = xs[i + step], u0 = us[i], u1 = us[i + step];
            if (x0 >= clip || x1 <= x0 || ys[j + step] <= ys[j]) continue;
            // u1 goes first, as it needs the old x1: from 0 to 100 clipped at 25, u 0 to 1 ends at
            // 0.25.
            if (x1 > clip) u1 = u0 + (u1 - u0) * (clip - x0) / (x1 - x0), x1 = clip;
            Quad(f, x0, ys[j], x1, ys[j + step], u0, vs[j], u1, vs[j + step], color, -1.0f, tex);
        }
}

void UiDrawList::AddText(const Text& text, float alpha) {
    Font* font = text.font();
    const Color color = Premix(text, alpha);
    if (!font || text.text().empty() || color.a <= 0.0f) return;
    const Rect r = text.rectTransform().rect();
    const Node& n = text.node();
    const Vector3 o = n.TransformPoint({0, 0, 0});
    const Frame f{o, n.TransformPoint({1, 0, 0}) - o, n.TransformPoint({0, 1, 0}) - o};
    // Layout appends, so the last text's glyphs must go.
    glyphs_.clear();
    font->Layout(text.text(), text.layout(), r, glyphs_);
    const TextureData* tex = &font->atlas();
    // All rims go before all letters, so a rim cannot cover the letter next to it.
    if (text.outlineWidth() > 0.0f) {
        Color rim = text.outlineColor();
        // The rim follows the group and tint alpha but not the text colour's own alpha.
        rim.a *= alpha * text.tint().a;
        const float edge = Font::OutlineEdge(text.outlineWidth(), text.fontSize());
        for (const GlyphQuad& g : glyphs_)
            Quad(f, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, rim, edge, tex);
    }
    for (const GlyphQuad& g : glyphs_)
        Quad(f, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, color, 0.5f, tex);
}

} // namespace engine
