#pragma once
// The screen UI turned into triangles: every enabled outermost canvas in drawing order, each a run
// of batches that share a texture. Built without a display, so the renderer only uploads and
// draws, and tests can look at what would be drawn. The lists keep their capacity between
// frames, so building allocates nothing once the UI has been seen.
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

struct UiBatch {
    const TextureData* texture;
    std::uint32_t firstIndex;
    std::uint32_t indexCount;
};

struct UiPass {
    Canvas* canvas;
    bool screenSpace;
    // A world canvas drawn without the depth test: over the world.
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

    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UiBatch> batches_;
    std::vector<UiPass> passes_;
    std::vector<Canvas*> canvases_;
    std::vector<GlyphQuad> glyphs_;
    std::size_t passStart_ = 0;
};

} // namespace engine
