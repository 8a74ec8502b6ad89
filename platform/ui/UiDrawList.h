#pragma once
// The screen UI turned into triangles: every enabled outermost canvas in drawing order, as passes
// of batches. Canvases drawn the same way (screen canvases; world canvases with or without the
// depth test) share a pass when they follow each other. A batch is one draw. On the screen, a
// quad joins the latest batch that takes its texture as long as it overlaps nothing drawn after
// that batch: what covers nothing else may be drawn earlier without changing a pixel, so a HUD
// of many pills, icons and labels goes out in a draw or so per kind of picture. World canvases
// keep their quads in order (what overlaps there depends on the camera). Built without a
// display, so the renderer only uploads and draws, and tests can look at what would be drawn.
// The lists keep their capacity between frames, so building allocates nothing once the UI has
// been seen.
#include "platform/math/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Sprite.h"

#include <cstdint>
#include <vector>

namespace engine {

class Canvas;
class Image;
class Node;
class Scene;
class Text;

struct UiVertex {
    float x, y, z; // world units (screen pixels under a screen canvas)
    float u, v;    // v = 0 at the texture's top row
    float r, g, b, a;
    // < 0: sample the RGBA texture; otherwise the distance-field threshold of a glyph.
    float edge;
};

// A batch samples one sprite and one glyph field (a vertex's edge says which), so text never
// breaks a batch. Binding more at once would merge more draws, but the shader cannot pick among
// them without branching on a slot, and a software rasteriser compiles every such branch's
// sampling anew for each mix of textures on the units: 0.1 s or more each time.
constexpr int kTexturesPerBatch = 2;
enum class TextureKind { Sprite, Field };
TextureKind KindOf(const TextureData& texture);
// The slot a texture of this kind takes.
constexpr int SlotOfKind(TextureKind kind) {
    return kind == TextureKind::Field ? 1 : 0;
}

struct UiBatch {
    // By slot; null where the batch leaves a slot unused.
    const TextureData* textures[kTexturesPerBatch];
    std::uint32_t firstIndex;
    std::uint32_t indexCount;
};

struct UiPass {
    bool screenSpace;
    // Drawn without the depth test, over the world: every screen canvas, and world canvases that
    // ask for it.
    bool overlay;
    std::uint32_t firstBatch;
    std::uint32_t batchCount;
};

class UiDrawList {
public:
    // Every canvas, or only those of one scene.
    void Build(const Scene* scene = nullptr);
    void Clear();

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    const std::vector<UiPass>& passes() const { return passes_; }

private:
    struct Frame {
        Vector3 origin, ax, ay; // the node's local x and y axes in world units
        Vector3 At(float x, float y) const { return origin + ax * x + ay * y; }
    };
    void AddNode(const Node& node, float alpha);
    void AddImage(const Image& image, float alpha);
    void AddText(const Text& text, float alpha);
    void Quad(const Frame& f, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              Color color, float edge, const TextureData* texture);
    // The batch a quad over `bounds` with `texture` joins (of those open in this pass), made anew
    // if none may take it.
    std::size_t BatchFor(const TextureData* texture, const Rect& bounds);
    // Writes the open batches' indices out in order and closes them.
    void Flush();
    // A batch of the pass being built, its quads kept apart until the pass is done.
    struct Open {
        std::vector<std::uint32_t> indices;
        std::vector<Rect> quads;
        Rect bounds;
    };

    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UiBatch> batches_;
    std::vector<UiPass> passes_;
    std::vector<Canvas*> canvases_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<Open> open_; // the first openCount_ are this pass's batches, in order
    std::size_t openCount_ = 0;
    bool reorder_ = false;
};

} // namespace engine
