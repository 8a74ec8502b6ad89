#pragma once
// The renderer's GPU state and its passes over one frame (internal to platform/render).
//
// Everything a frame draws is gathered first and sent in one go: the instances of every mesh
// (where it stands, its material's colour and flash) into one instance buffer, what each pass
// shares (camera, sun, fog, time) into one uniform buffer. Then each run of objects that share
// a mesh and a way of drawing is one instanced draw, and the small meshes drawn alike (pieces
// of cars, pads, fences, the ground) are copied together into one merged draw, each vertex
// naming its object in a block of objects. Nothing is read back from GL while drawing.
#include "platform/graphics/Mesh.h"
#include "platform/math/Color.h"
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
    const GpuMesh* mesh = nullptr;
};

// Instances of one mesh drawn the same way, or small meshes merged: one draw call.
struct DrawBatch {
    const GpuMesh* mesh = nullptr; // none when merged
    int mode = 0;
    bool mirrored = false;
    int first = 0; // in the frame's instance buffer; merged: the block of objects
    int count = 0;
    bool merged = false;
    int firstIndex = 0, indexCount = 0; // merged: in the frame's merged triangles
};

class RenderPasses {
public:
    explicit RenderPasses(bool gles);
    ~RenderPasses();
    RenderPasses(const RenderPasses&) = delete;
    RenderPasses& operator=(const RenderPasses&) = delete;

    // Without the merged draws' program (a driver that refuses it) everything is drawn unmerged.
    bool valid() const { return shader_.valid(); }
    const std::string& error() const { return shader_.error(); }
    GpuMeshCache& meshes() { return meshes_; }

    // Sorts the scene's renderers into world, see-through and canvas lists for this frame, leaves
    // out what the camera cannot see, batches them and sends the frame's instances and pass
    // blocks to the GPU. `camera` may be null (no world drawn).
    void Collect(const Scene& scene, const Camera* camera, int screenWidth, int screenHeight);
    // Everything seen through the camera, into the current viewport.
    void DrawWorld(const Camera& camera);
    // The objects under screen canvases, over what is drawn already.
    void DrawCanvasObjects();

    int meshDraws = 0, shadows = 0, canvasDraws = 0, mergedObjects = 0;
    // Whether small meshes go into merged draws this frame.
    bool merging = true;
    // Objects left out because the camera could not see them, in the last frame.
    int culled = 0;
    std::int64_t frame = 0;

private:
    enum Pass { kWorldPass = 0, kCanvasPass = 1 };
    void UsePass(Pass pass);
    void FillPass(PassBlock& block, const glm::mat4& viewProjection, Vector3 eye, bool fog,
                  Color fogColor) const;
    void Cull(const glm::mat4& viewProjection);
    void Batch(std::vector<DrawItem>& items, std::vector<DrawBatch>& out);
    void Group(std::vector<DrawItem>& items, std::vector<DrawBatch>& out);
    bool Merges(const DrawBatch& shape) const;
    void Merge(const std::vector<DrawItem>& items, DrawBatch& batch, int batchIndex);
    void UploadMerged();
    DrawBatch KeyOf(const DrawItem& item);
    static InstanceData InstanceOfItem(const DrawItem& item);
    void DrawBatches(const std::vector<DrawBatch>& batches);
    // Adds one blob to the stream; false when the object casts none.
    bool AddShadow(const DrawItem& item);
    void DrawShadows();
    void DrawLines(const Camera& camera);
    void DrawMarkers();
    // Draws what has been put in the stream, in world space, as one untransformed instance.
    void StreamDraw(GLenum primitive, int mode, Color color);

    GlShader shader_;
    int slotsPerDraw_; // objects in one merged draw: what the Objects block holds
    GlShader merged_;
    GpuMeshCache meshes_;
    Mesh ball_;
    GLuint streamVao_ = 0, streamVbo_ = 0;
    GLuint instanceVbo_ = 0, passUbo_ = 0;
    GLintptr passStride_ = 256; // the second pass block's offset, aligned as the driver asks
    GLuint mergeVao_ = 0, mergeVbo_ = 0, mergeSlotVbo_ = 0, mergeIbo_ = 0, objectUbo_ = 0;
    GLintptr objectStride_ = 0; // from one merged draw's objects to the next's, aligned likewise
    std::vector<GpuVertex> stream_;
    std::vector<DrawItem> opaque_, seeThrough_, canvas_, casters_;
    std::vector<DrawBatch> opaqueBatches_, seeThroughBatches_, canvasBatches_;
    std::vector<InstanceData> instances_;
    std::vector<int> groupOf_;      // each opaque item's batch by mesh, while grouping
    std::vector<DrawBatch> shapes_; // the opaque batches by mesh, before small ones merge
    std::vector<int> finalOf_;      // each of those: its batch in the end
    std::vector<GpuVertex> mergedVertices_;
    std::vector<std::uint16_t> mergedSlots_;
    std::vector<std::uint32_t> mergedIndices_;
    std::vector<unsigned char> objects_; // the merged draws' blocks, objectStride_ apart
    int objectBlocks_ = 0;
    std::vector<PassBlock> passes_;
    GLsizeiptr instanceBytes_ = 0;
    void SortNearFirst(const Camera& camera);
    std::vector<const LineRenderer*> lines_;
};

} // namespace engine::render
