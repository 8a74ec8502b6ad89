#pragma once
// The renderer's GPU state and its passes over one frame (internal to platform/render).
#include "platform/graphics/Mesh.h"
#include "platform/render/GlShader.h"
#include "platform/render/GpuMeshCache.h"

#include <glm/mat4x4.hpp>
#include <vector>

namespace engine {
class Scene;
class Camera;
class MeshRenderer;
class LineRenderer;
} // namespace engine

namespace engine::render {

struct DrawItem {
    const MeshRenderer* renderer;
    glm::mat4 model;
    float reach = 0.0f; // from the eye to the far side of its bounds: the opaque drawing order
};

class RenderPasses {
public:
    explicit RenderPasses(bool gles);
    ~RenderPasses();
    RenderPasses(const RenderPasses&) = delete;
    RenderPasses& operator=(const RenderPasses&) = delete;

    bool valid() const { return shader_.valid(); }
    const std::string& error() const { return shader_.error(); }
    GpuMeshCache& meshes() { return meshes_; }

    // Sorts the scene's renderers into world, see-through and canvas lists for this frame.
    void Collect(const Scene& scene);
    // Everything seen through the camera, into the current viewport.
    void DrawWorld(const Camera& camera);
    // The objects under screen canvases, over what is drawn already.
    void DrawCanvasObjects(int screenWidth, int screenHeight);

    int meshDraws = 0, shadows = 0, canvasDraws = 0;
    std::int64_t frame = 0;

private:
    void BeginPass(const glm::mat4& viewProjection, Vector3 eye, bool fog, Color fogColor);
    void DrawItems(const std::vector<DrawItem>& items);
    void DrawMesh(const Mesh& mesh, const glm::mat4& model, int mode, Color color, Color light, float speed);
    // Adds one blob to the stream; false when the object casts none.
    bool AddShadow(const DrawItem& item);
    void DrawShadows();
    void DrawLines(const Camera& camera);
    void DrawMarkers();
    // Draws what has been put in the stream, in world space.
    void StreamDraw(GLenum primitive, int mode, Color color);

    GlShader shader_;
    GpuMeshCache meshes_;
    Mesh ball_;
    GLuint streamVao_ = 0, streamVbo_ = 0;
    std::vector<GpuVertex> stream_;
    std::vector<DrawItem> opaque_, seeThrough_, canvas_;
    void SortNearFirst(const Camera& camera);
    std::vector<const LineRenderer*> lines_;
};

} // namespace engine::render
