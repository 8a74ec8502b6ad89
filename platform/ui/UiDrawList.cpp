#include "platform/ui/UiDrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace engine {
namespace {

Color Premix(const Graphic& g, float alpha) {
    Color c = g.color() * g.tint();
    c.a *= alpha;
    return c;
}

} // namespace

void UiDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    passes_.clear();
}

void UiDrawList::Build(const Scene* scene) {
    Clear();
    Canvas::Collect(canvases_);
    for (Canvas* canvas : canvases_) {
        if (scene && &canvas->scene() != scene) continue;
        if (canvas->isScreenSpace()) canvas->FitToScreen();
        const auto first = static_cast<std::uint32_t>(batches_.size());
        passStart_ = batches_.size();
        AddNode(canvas->node(), 1.0f);
        const auto count = static_cast<std::uint32_t>(batches_.size()) - first;
        if (count > 0) passes_.push_back({canvas, canvas->isScreenSpace(), canvas->overlay(), first, count});
    }
}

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
    // A pass never shares a batch with the one before it: each has its own projection.
    if (batches_.size() == passStart_ || batches_.back().texture != texture)
        batches_.push_back({texture, static_cast<std::uint32_t>(indices_.size()), 0});
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const Vector3 p[4] = {f.At(x0, y0), f.At(x0, y1), f.At(x1, y1), f.At(x1, y0)};
    const float us[4] = {u0, u0, u1, u1}, vs[4] = {v0, v1, v1, v0};
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({p[i].x, p[i].y, p[i].z, us[i], vs[i], c.r, c.g, c.b, c.a, edge});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    batches_.back().indexCount += 6;
}

void UiDrawList::AddImage(const Image& image, float alpha) {
    const Color color = Premix(image, alpha);
    if (color.a <= 0.0f || image.fillAmount() <= 0.0f) return;
    const Rect r = image.rectTransform().rect();
    const Node& n = image.node();
    const Vector3 o = n.TransformPoint({0, 0, 0});
    const Frame f{o, n.TransformPoint({1, 0, 0}) - o, n.TransformPoint({0, 1, 0}) - o};
    const SpritePtr sprite = image.sprite() ? image.sprite() : Sprites::White();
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
    const float us[4] = {0, b.left / w, 1 - b.right / w, 1};
    const float ys[4] = {r.y, r.y + bb, r.y + r.height - bt, r.y + r.height};
    const float vs[4] = {1, 1 - b.bottom / h, b.top / h, 0};
    const float clip = r.x + r.width * image.fillAmount();
    const int step = b.any() ? 1 : 3;
    for (int i = 0; i < 3; i += step)
        for (int j = 0; j < 3; j += step) {
            float x0 = xs[i], x1 = xs[i + step], u0 = us[i], u1 = us[i + step];
            if (x0 >= clip || x1 <= x0 || ys[j + step] <= ys[j]) continue;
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
    glyphs_.clear();
    font->Layout(text.text(), text.layout(), r, glyphs_);
    const TextureData* tex = &font->atlas();
    if (text.outlineWidth() > 0.0f) {
        Color rim = text.outlineColor();
        rim.a *= alpha * text.tint().a;
        const float edge = Font::OutlineEdge(text.outlineWidth(), text.fontSize());
        for (const GlyphQuad& g : glyphs_)
            Quad(f, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, rim, edge, tex);
    }
    for (const GlyphQuad& g : glyphs_)
        Quad(f, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, color, 0.5f, tex);
}

} // namespace engine
