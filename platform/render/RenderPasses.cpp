#include "platform/render/RenderPasses.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/DebugDraw.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/Transforms.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine::render {

namespace {

constexpr int kLit = static_cast<int>(DrawMode::Lit);
constexpr int kUnlit = static_cast<int>(DrawMode::Unlit);
constexpr int kBlob = static_cast<int>(DrawMode::Blob);
// Objects higher than this above the shadow plane cast no blob; below it the blob fades in.
constexpr float kShadowReach = 8.0f;
// A blob reaches this far past the object's footprint, in footprints.
constexpr float kShadowSpread = 1.5f;
// Meshes this small are copied into the frame's merged draw rather than drawn on their own; up
// to the larger size when nothing else this frame shares the mesh (a crushed car). Bigger ones
// shared by several objects, and any mesh shown many times over, are cheaper instanced: on a
// software rasteriser a vertex that finds its object in the block costs more than one whose
// instance attributes are fetched for it.
constexpr std::size_t kMergeVertices = 256;
constexpr std::size_t kMergeLoneVertices = 2048;
constexpr int kMergeInstances = 8;
constexpr int kMostSlots = 256;

// How many objects one merged draw's block holds: what the driver allows, asked once (the frame
// loop reads nothing back from GL).
int SlotsPerDraw() {
    GLint bytes = 0;
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &bytes);
    const int fit = static_cast<int>(std::max<GLint>(bytes, 16384) / static_cast<GLint>(sizeof(ObjectData)));
    return std::min(fit, kMostSlots);
}

GLintptr Aligned(GLintptr bytes, GLint alignment) {
    const GLintptr align = alignment > 0 ? alignment : 256;
    return (bytes + align - 1) / align * align;
}

// How far a shadow slides along the ground per unit of height, capped for a low sun.
Vector3 SunLean(Vector3 direction) {
    const float down = std::max(-direction.y, 0.25f);
    const Vector3 lean{direction.x / down, 0.0f, direction.z / down};
    return lean.magnitude() > 1.0f ? lean.normalized() : lean;
}

int ModeOf(ShaderKind kind) {
    switch (kind) {
    case ShaderKind::Unlit:
        return kUnlit;
    case ShaderKind::Flash:
        return static_cast<int>(DrawMode::Flash);
    case ShaderKind::Lit:
        break;
    }
    return kLit;
}

void DefaultState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void BlendState(bool writeDepth) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(writeDepth ? GL_TRUE : GL_FALSE);
}

GpuVertex StreamVertex(Vector3 p, Color c) {
    return {{p.x, p.y, p.z}, {0, 1, 0}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
}

// A plane of the view volume, a·p + d >= 0 inside.
struct Plane {
    glm::vec3 n;
    float d;
};

// The six planes of what `vp` shows (Gribb and Hartmann's extraction from the matrix's rows).
void FrustumPlanes(const glm::mat4& vp, Plane (&out)[6]) {
    const glm::vec4 row0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]);
    const glm::vec4 row1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
    const glm::vec4 row2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]);
    const glm::vec4 row3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    const glm::vec4 planes[6] = {row3 + row0, row3 - row0, row3 + row1,
                                 row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i) out[i] = {glm::vec3(planes[i]), planes[i].w};
}

// Whether any of the box can lie inside every plane.
bool BoxInside(const Plane (&planes)[6], const Bounds& box) {
    const glm::vec3 c = box.center.glm(), e = box.extents.glm();
    for (const Plane& p : planes) {
        const float reach = e.x * std::fabs(p.n.x) + e.y * std::fabs(p.n.y) + e.z * std::fabs(p.n.z);
        if (glm::dot(p.n, c) + p.d + reach < 0.0f) return false;
    }
    return true;
}

void CopyColor(float (&out)[4], Color c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

void Vec4(float (&out)[4], float x, float y, float z, float w = 0.0f) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

InstanceData InstanceOf(const glm::mat4& model, Color tint, Color glow, float rate) {
    InstanceData d{};
    std::memcpy(d.model, glm::value_ptr(model), sizeof d.model);
    const glm::mat3 normals = NormalMatrix(model);
    std::memcpy(d.normalMatrix, glm::value_ptr(normals), sizeof d.normalMatrix);
    CopyColor(d.tint, tint);
    Vec4(d.glow, glow.r, glow.g, glow.b, rate);
    return d;
}

ObjectData ObjectOf(const InstanceData& d) {
    ObjectData o{};
    std::memcpy(o.model, d.model, sizeof o.model);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) o.normalMatrix[col * 4 + row] = d.normalMatrix[col * 3 + row];
    std::memcpy(o.tint, d.tint, sizeof o.tint);
    std::memcpy(o.glow, d.glow, sizeof o.glow);
    return o;
}

// The instance attributes of the bound VAO, read from the instance buffer from instance `first`.
void PointInstances(GLuint buffer, int first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    const auto base = static_cast<std::size_t>(first) * sizeof(InstanceData);
    auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    for (GLuint col = 0; col < 4; ++col) {
        glEnableVertexAttribArray(3 + col);
        glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(InstanceData, model) + col * 4 * sizeof(float)));
        glVertexAttribDivisor(3 + col, 1);
    }
    for (GLuint col = 0; col < 3; ++col) {
        glEnableVertexAttribArray(7 + col);
        glVertexAttribPointer(7 + col, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(InstanceData, normalMatrix) + col * 3 * sizeof(float)));
        glVertexAttribDivisor(7 + col, 1);
    }
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, tint)));
    glVertexAttribDivisor(10, 1);
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, glow)));
    glVertexAttribDivisor(11, 1);
}

// The stream's one instance: no transform, the given colour. Constant attributes, as the stream's
// VAO has no instance arrays.
void ConstantInstance(Color color) {
    glVertexAttrib4f(3, 1, 0, 0, 0);
    glVertexAttrib4f(4, 0, 1, 0, 0);
    glVertexAttrib4f(5, 0, 0, 1, 0);
    glVertexAttrib4f(6, 0, 0, 0, 1);
    glVertexAttrib3f(7, 1, 0, 0);
    glVertexAttrib3f(8, 0, 1, 0);
    glVertexAttrib3f(9, 0, 0, 1);
    glVertexAttrib4f(10, color.r, color.g, color.b, color.a);
    glVertexAttrib4f(11, 1, 1, 1, 0);
}

} // namespace

RenderPasses::RenderPasses(bool gles)
    : shader_(gles), slotsPerDraw_(SlotsPerDraw()), merged_(gles, slotsPerDraw_),
      ball_(Shapes::Sphere(1.0f, 6, 10)) {
    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    SetUpVertexLayout();
    glBindVertexArray(0);
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &passUbo_);
    glGenBuffers(1, &objectUbo_);
    glGenVertexArrays(1, &mergeVao_);
    glGenBuffers(1, &mergeVbo_);
    glGenBuffers(1, &mergeSlotVbo_);
    glGenBuffers(1, &mergeIbo_);
    glBindVertexArray(mergeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, mergeVbo_);
    SetUpVertexLayout();
    glBindBuffer(GL_ARRAY_BUFFER, mergeSlotVbo_);
    glEnableVertexAttribArray(12);
    glVertexAttribIPointer(12, 1, GL_UNSIGNED_SHORT, sizeof(std::uint16_t), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mergeIbo_);
    glBindVertexArray(0);
    // Asked once, here: the frame loop reads nothing back from GL.
    GLint alignment = 0;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    passStride_ = Aligned(static_cast<GLintptr>(sizeof(PassBlock)), alignment);
    passes_.resize(static_cast<std::size_t>(passStride_) * 2 / sizeof(PassBlock) + 1);
    objectStride_ = Aligned(static_cast<GLintptr>(sizeof(ObjectData)) * slotsPerDraw_, alignment);
}

RenderPasses::~RenderPasses() {
    glDeleteVertexArrays(1, &streamVao_);
    glDeleteBuffers(1, &streamVbo_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &passUbo_);
    glDeleteBuffers(1, &objectUbo_);
    glDeleteVertexArrays(1, &mergeVao_);
    glDeleteBuffers(1, &mergeVbo_);
    glDeleteBuffers(1, &mergeSlotVbo_);
    glDeleteBuffers(1, &mergeIbo_);
}

void RenderPasses::Collect(const Scene& scene, const Camera* camera, int screenWidth, int screenHeight) {
    opaque_.clear();
    seeThrough_.clear();
    canvas_.clear();
    lines_.clear();
    for (const MeshRenderer* r : MeshRenderer::all()) {
        if (&r->scene() != &scene) continue;
        const MeshFilter* f = r->filter();
        if (!f || !f->mesh() || f->mesh()->triangles().empty()) continue;
        const DrawItem item{r, WorldMatrix(r->node())};
        if (Canvas::ScreenCanvasOf(r->node()))
            canvas_.push_back(item);
        else if (r->sharedMaterial() && r->sharedMaterial()->transparent())
            seeThrough_.push_back(item);
        else
            opaque_.push_back(item);
    }
    // Uploads first, while nothing of this frame is queued: rewriting a buffer after draws have
    // been queued makes a software rasteriser flush the frame so far.
    for (auto* list : {&opaque_, &seeThrough_, &canvas_})
        for (DrawItem& item : *list) item.mesh = &meshes_.Get(*item.renderer->filter()->mesh(), frame);
    if (DebugDraw::visible() && !DebugDraw::spheres().empty()) meshes_.Get(ball_, frame);
    for (const LineRenderer* l : LineRenderer::all())
        if (&l->scene() == &scene && l->positionCount() > 1) lines_.push_back(l);
    // A handful of lines: an insertion sort keeps equal layers in order and allocates nothing.
    for (std::size_t i = 1; i < lines_.size(); ++i)
        for (std::size_t j = i; j > 0 && lines_[j - 1]->sortingLayerID() > lines_[j]->sortingLayerID(); --j)
            std::swap(lines_[j - 1], lines_[j]);

    instances_.clear();
    mergedVertices_.clear();
    mergedSlots_.clear();
    mergedIndices_.clear();
    objectBlocks_ = 0;
    opaqueBatches_.clear();
    seeThroughBatches_.clear();
    canvasBatches_.clear();
    culled = 0;
    if (camera) {
        const glm::mat4 vp = camera->projectionMatrix() * camera->viewMatrix();
        // Shadows fall from everything near enough, seen or not: a blob reaches past its object.
        casters_.assign(opaque_.begin(), opaque_.end());
        Cull(vp);
        SortNearFirst(*camera);
        Group(opaque_, opaqueBatches_);
        Batch(seeThrough_, seeThroughBatches_);
        FillPass(passes_[0], vp, camera->node().position(), true, camera->backgroundColor());
    } else {
        casters_.clear();
    }
    Batch(canvas_, canvasBatches_);
    const Vector3 canvasEye{static_cast<float>(screenWidth) * 0.5f, static_cast<float>(screenHeight) * 0.5f,
                            -Canvas::kScreenDepth};
    PassBlock& canvasBlock =
        *reinterpret_cast<PassBlock*>(reinterpret_cast<char*>(passes_.data()) + passStride_);
    FillPass(canvasBlock, Canvas::ScreenProjection(screenWidth, screenHeight), canvasEye, false,
             Color::black());

    // One upload of each: the buffers are replaced whole, so the driver never waits on last
    // frame's draws.
    const auto instanceBytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (instanceBytes > instanceBytes_) instanceBytes_ = instanceBytes * 2;
    glBufferData(GL_ARRAY_BUFFER, instanceBytes_, nullptr, GL_STREAM_DRAW);
    if (instanceBytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, instanceBytes, instances_.data());
    glBindBuffer(GL_UNIFORM_BUFFER, passUbo_);
    glBufferData(GL_UNIFORM_BUFFER, passStride_ * 2, passes_.data(), GL_STREAM_DRAW);
    UploadMerged();
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

void RenderPasses::UploadMerged() {
    if (objectBlocks_ == 0) return;
    glBindBuffer(GL_UNIFORM_BUFFER, objectUbo_);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(objects_.size()), objects_.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(mergeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, mergeVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mergedVertices_.size() * sizeof(GpuVertex)),
                 mergedVertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, mergeSlotVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mergedSlots_.size() * sizeof(std::uint16_t)),
                 mergedSlots_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mergedIndices_.size() * sizeof(std::uint32_t)),
                 mergedIndices_.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
}

void RenderPasses::Cull(const glm::mat4& viewProjection) {
    Plane planes[6];
    FrustumPlanes(viewProjection, planes);
    for (auto* list : {&opaque_, &seeThrough_}) {
        const auto seen = std::remove_if(list->begin(), list->end(), [&](const DrawItem& item) {
            return !BoxInside(planes, WorldBounds(item.renderer->filter()->mesh()->bounds(), item.model));
        });
        culled += static_cast<int>(list->end() - seen);
        list->erase(seen, list->end());
    }
}

void RenderPasses::FillPass(PassBlock& block, const glm::mat4& viewProjection, Vector3 eye, bool fog,
                            Color fogColor) const {
    const SceneLight& light = RenderSettings::light;
    std::memcpy(block.viewProjection, glm::value_ptr(viewProjection), sizeof block.viewProjection);
    const Vector3 toSun = (-light.direction).normalized();
    Vec4(block.sunDirection, toSun.x, toSun.y, toSun.z);
    Vec4(block.sunColor, light.color.r, light.color.g, light.color.b);
    Vec4(block.ambientSky, light.ambientSky.r, light.ambientSky.g, light.ambientSky.b);
    Vec4(block.ambientGround, light.ambientGround.r, light.ambientGround.g, light.ambientGround.b);
    Vec4(block.cameraPosition, eye.x, eye.y, eye.z);
    Vec4(block.fogColor, fogColor.r, fogColor.g, fogColor.b);
    Vec4(block.fogRange, fog ? light.fogStart : 0.0f, fog ? light.fogEnd : 0.0f, 0.0f);
    Vec4(block.time, Time::time(), 0.0f, 0.0f);
}

// Runs of one mesh drawn one way become one batch, in the items' own order, so see-through and
// canvas objects blend as they did one by one.
void RenderPasses::Batch(std::vector<DrawItem>& items, std::vector<DrawBatch>& out) {
    for (const DrawItem& item : items) {
        const DrawBatch key = KeyOf(item);
        instances_.push_back(InstanceOfItem(item));
        DrawBatch* last = out.empty() ? nullptr : &out.back();
        if (last && last->mesh == key.mesh && last->mode == key.mode && last->mirrored == key.mirrored) {
            ++last->count;
            continue;
        }
        out.push_back({key.mesh, key.mode, key.mirrored, static_cast<int>(instances_.size()) - 1, 1});
    }
}

// Opaque objects need no order among themselves but the depth test's: every object of one
// mesh drawn one way joins one batch, the batches in the order of their nearest member and each
// batch's instances near first, so what is near still turns away most of what lies behind it.
// Small meshes then leave their batches for the merged draw of their way of drawing, near first
// as well; the merged draw takes the place of its first batch.
void RenderPasses::Group(std::vector<DrawItem>& items, std::vector<DrawBatch>& out) {
    shapes_.clear();
    groupOf_.clear();
    for (const DrawItem& item : items) {
        const DrawBatch key = KeyOf(item);
        std::size_t b = 0;
        while (b < shapes_.size() && !(shapes_[b].mesh == key.mesh && shapes_[b].mode == key.mode &&
                                       shapes_[b].mirrored == key.mirrored))
            ++b;
        if (b == shapes_.size()) shapes_.push_back(key);
        ++shapes_[b].count;
        groupOf_.push_back(static_cast<int>(b));
    }
    finalOf_.clear();
    for (const DrawBatch& shape : shapes_) {
        std::size_t b = out.size();
        if (Merges(shape)) {
            // Into the latest merged draw of its kind with room for all its objects.
            for (std::size_t m = out.size(); m-- > 0;)
                if (out[m].merged && out[m].mode == shape.mode && out[m].mirrored == shape.mirrored) {
                    if (out[m].count + shape.count <= slotsPerDraw_) b = m;
                    break;
                }
            if (b == out.size()) {
                DrawBatch merged = shape;
                merged.mesh = nullptr;
                merged.merged = true;
                merged.count = 0;
                out.push_back(merged);
            }
            out[b].count += shape.count;
        } else {
            out.push_back(shape);
        }
        finalOf_.push_back(static_cast<int>(b));
    }
    const auto base = static_cast<int>(instances_.size());
    int next = base;
    for (DrawBatch& b : out) {
        if (b.merged) continue;
        b.first = next;
        next += b.count;
        b.count = 0;
    }
    instances_.resize(static_cast<std::size_t>(next));
    for (std::size_t i = 0; i < items.size(); ++i) {
        DrawBatch& b = out[static_cast<std::size_t>(finalOf_[static_cast<std::size_t>(groupOf_[i])])];
        if (!b.merged) instances_[static_cast<std::size_t>(b.first + b.count++)] = InstanceOfItem(items[i]);
    }
    for (std::size_t b = 0; b < out.size(); ++b)
        if (out[b].merged) Merge(items, out[b], static_cast<int>(b));
}

bool RenderPasses::Merges(const DrawBatch& shape) const {
    const std::size_t vertices = shape.mesh->vertices ? shape.mesh->vertices->size() : kMergeLoneVertices + 1;
    return merging && merged_.valid() && shape.count <= std::min(kMergeInstances, slotsPerDraw_) &&
           (vertices <= kMergeVertices || (shape.count == 1 && vertices <= kMergeLoneVertices));
}

// Copies the batch's objects into the merged buffers, in the items' (near first) order, each
// vertex as it went up for its own mesh and tagged with its object's slot.
void RenderPasses::Merge(const std::vector<DrawItem>& items, DrawBatch& batch, int batchIndex) {
    batch.first = objectBlocks_++;
    batch.count = 0;
    batch.firstIndex = static_cast<int>(mergedIndices_.size());
    objects_.resize(static_cast<std::size_t>(objectStride_) * static_cast<std::size_t>(objectBlocks_));
    unsigned char* block =
        objects_.data() + static_cast<std::size_t>(objectStride_) * static_cast<std::size_t>(batch.first);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (finalOf_[static_cast<std::size_t>(groupOf_[i])] != batchIndex) continue;
        const GpuMesh& mesh = *items[i].mesh;
        const ObjectData object = ObjectOf(InstanceOfItem(items[i]));
        std::memcpy(block + sizeof(ObjectData) * static_cast<std::size_t>(batch.count), &object,
                    sizeof object);
        const auto from = static_cast<std::uint32_t>(mergedVertices_.size());
        mergedVertices_.insert(mergedVertices_.end(), mesh.vertices->begin(), mesh.vertices->end());
        mergedSlots_.insert(mergedSlots_.end(), mesh.vertices->size(),
                            static_cast<std::uint16_t>(batch.count));
        for (std::uint32_t index : *mesh.triangles) mergedIndices_.push_back(from + index);
        ++batch.count;
    }
    batch.indexCount = static_cast<int>(mergedIndices_.size()) - batch.firstIndex;
}

DrawBatch RenderPasses::KeyOf(const DrawItem& item) {
    const Material* m = item.renderer->sharedMaterial();
    DrawBatch key;
    key.mesh = item.mesh;
    key.mode = m ? ModeOf(m->shader()) : kLit;
    // A mirroring scale turns the winding round; so must the culling.
    key.mirrored = glm::determinant(glm::mat3(item.model)) < 0.0f;
    return key;
}

InstanceData RenderPasses::InstanceOfItem(const DrawItem& item) {
    const Material* m = item.renderer->sharedMaterial();
    return m ? InstanceOf(item.model, m->color(), m->lightColor(), m->speed())
             : InstanceOf(item.model, Color::white(), Color::white(), 0.0f);
}

void RenderPasses::UsePass(Pass pass) {
    glUseProgram(shader_.program());
    glBindBufferRange(GL_UNIFORM_BUFFER, GlShader::kPassBinding, passUbo_,
                      pass == kWorldPass ? 0 : passStride_, static_cast<GLsizeiptr>(sizeof(PassBlock)));
    DefaultState();
}

void RenderPasses::DrawBatches(const std::vector<DrawBatch>& batches) {
    GLuint program = shader_.program();
    int mode = -1;
    for (const DrawBatch& b : batches) {
        const GlShader& shader = b.merged ? merged_ : shader_;
        if (shader.program() != program) {
            glUseProgram(program = shader.program());
            mode = -1;
        }
        if (b.mode != mode) glUniform1i(shader.mode, mode = b.mode);
        if (b.mirrored) glFrontFace(GL_CCW);
        if (b.merged) {
            mergedObjects += b.count;
            glBindBufferRange(GL_UNIFORM_BUFFER, GlShader::kObjectsBinding, objectUbo_,
                              objectStride_ * b.first,
                              static_cast<GLsizeiptr>(sizeof(ObjectData)) * slotsPerDraw_);
            glBindVertexArray(mergeVao_);
            glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(b.firstIndex) *
                                                         sizeof(std::uint32_t)));
        } else {
            glBindVertexArray(b.mesh->vao);
            PointInstances(instanceVbo_, b.first);
            glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        }
        if (b.mirrored) glFrontFace(GL_CW);
        ++meshDraws;
    }
    // What follows (shadows, lines, markers) draws with the main program.
    if (program != shader_.program()) glUseProgram(shader_.program());
}

bool RenderPasses::AddShadow(const DrawItem& item) {
    const SceneLight& light = RenderSettings::light;
    const Bounds local = item.renderer->filter()->mesh()->bounds();
    const Bounds world = WorldBounds(local, item.model);
    const Vector3 size = world.size();
    // Flat things (ground, pads, roads) lie on the ground: nothing to cast.
    if (size.y < 0.05f || size.y < 0.02f * std::max(size.x, size.z)) return false;
    const float height = world.min().y - light.shadowPlaneHeight;
    if (height > kShadowReach || height < -0.5f * size.y) return false;
    const float fade = 1.0f - std::max(height, 0.0f) / kShadowReach;
    // The footprint turns with the object's heading and reaches past it.
    glm::vec2 ax(item.model[0][0], item.model[0][2]), az(item.model[2][0], item.model[2][2]);
    ax = glm::length(ax) > 1e-6f ? glm::normalize(ax) : glm::vec2(1, 0);
    az = glm::length(az) > 1e-6f ? glm::normalize(az) : glm::vec2(0, 1);
    const float rx = std::max(local.extents.x * glm::length(glm::vec3(item.model[0])), 0.05f) * kShadowSpread;
    const float rz = std::max(local.extents.z * glm::length(glm::vec3(item.model[2])), 0.05f) * kShadowSpread;
    // Nudged away from the sun, more for taller things, so the blob peeks out on the shady side.
    const Vector3 away = SunLean(light.direction) * (size.y * 0.45f);
    const glm::vec2 c(world.center.x + away.x, world.center.z + away.z);
    const float y = light.shadowPlaneHeight + 0.01f;
    const Color tone(0, 0, 0, fade);
    auto corner = [&](float u, float v) {
        const glm::vec2 p = c + ax * (u * rx) + az * (v * rz);
        GpuVertex out = StreamVertex({p.x, y, p.y}, tone);
        out.normal[0] = u;
        out.normal[2] = v;
        return out;
    };
    // Clockwise seen from above, like every upward face.
    for (auto [u, v] :
         {std::pair{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}})
        stream_.push_back(corner(u, v));
    return true;
}

void RenderPasses::DrawShadows() {
    const SceneLight& light = RenderSettings::light;
    if (light.shadowStrength <= 0.0f) return;
    stream_.clear();
    for (const DrawItem& item : casters_)
        if (item.renderer->castShadows() && AddShadow(item)) ++shadows;
    BlendState(false);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    StreamDraw(GL_TRIANGLES, kBlob, Color(0, 0, 0, light.shadowStrength));
    DefaultState();
}

void RenderPasses::StreamDraw(GLenum primitive, int mode, Color color) {
    if (stream_.empty()) return;
    glUniform1i(shader_.mode, mode);
    glBindVertexArray(streamVao_);
    ConstantInstance(color);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    const auto bytes = static_cast<GLsizeiptr>(stream_.size() * sizeof(GpuVertex));
    glBufferData(GL_ARRAY_BUFFER, bytes, stream_.data(), GL_STREAM_DRAW);
    glDrawArrays(primitive, 0, static_cast<GLsizei>(stream_.size()));
    ++meshDraws;
}

void RenderPasses::DrawLines(const Camera& camera) {
    if (lines_.empty()) return;
    const Vector3 eye = camera.node().position();
    stream_.clear();
    for (const LineRenderer* line : lines_) {
        const glm::mat4 model = line->useWorldSpace() ? glm::mat4(1.0f) : WorldMatrix(line->node());
        const auto& pts = line->positions();
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            const Vector3 a(glm::vec3(model * glm::vec4(pts[i].glm(), 1.0f)));
            const Vector3 b(glm::vec3(model * glm::vec4(pts[i + 1].glm(), 1.0f)));
            const Vector3 side = Vector3::Cross(b - a, eye - a).normalized() * (line->width() * 0.5f);
            const Color c = line->color();
            for (Vector3 p : {a - side, a + side, b + side, a - side, b + side, b - side})
                stream_.push_back(StreamVertex(p, c));
        }
    }
    BlendState(false);
    glDisable(GL_CULL_FACE);
    StreamDraw(GL_TRIANGLES, kUnlit, Color::white());
    DefaultState();
}

void RenderPasses::DrawMarkers() {
    if (!DebugDraw::visible()) return;
    // A developer's view only: the balls go up with the stream, one draw each.
    if (!DebugDraw::spheres().empty()) {
        const GpuMesh& ball = meshes_.Get(ball_, frame);
        glUniform1i(shader_.mode, kLit);
        glBindVertexArray(ball.vao);
        for (const DebugDraw::Sphere& s : DebugDraw::spheres()) {
            const glm::mat4 m =
                glm::scale(glm::translate(glm::mat4(1.0f), s.center.glm()), glm::vec3(s.radius));
            const InstanceData d = InstanceOf(m, s.color, Color::white(), 0.0f);
            for (GLuint a = 0; a < 4; ++a) glVertexAttrib4fv(3 + a, d.model + 4 * a);
            for (GLuint a = 0; a < 3; ++a) glVertexAttrib3fv(7 + a, d.normalMatrix + 3 * a);
            glVertexAttrib4fv(10, d.tint);
            glVertexAttrib4fv(11, d.glow);
            for (GLuint a = 3; a <= 11; ++a) glDisableVertexAttribArray(a);
            glDrawElements(GL_TRIANGLES, ball.indexCount, GL_UNSIGNED_INT, nullptr);
            ++meshDraws;
        }
    }
    stream_.clear();
    for (const DebugDraw::Line& l : DebugDraw::lines()) {
        stream_.push_back(StreamVertex(l.from, l.color));
        stream_.push_back(StreamVertex(l.to, l.color));
    }
    // Markers show through what stands in front of them.
    glDisable(GL_DEPTH_TEST);
    StreamDraw(GL_LINES, kUnlit, Color::white());
    DefaultState();
}

// Near things first, so the depth test turns away what lies behind them before it is shaded; the
// far side of the bounds decides, so the ground under everything comes last.
void RenderPasses::SortNearFirst(const Camera& camera) {
    const Vector3 eye = camera.node().position();
    for (DrawItem& item : opaque_) {
        const Bounds world = WorldBounds(item.renderer->filter()->mesh()->bounds(), item.model);
        item.reach = Vector3::Distance(eye, world.center) + world.extents.magnitude();
    }
    std::sort(opaque_.begin(), opaque_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.reach < b.reach; });
}

void RenderPasses::DrawWorld(const Camera& camera) {
    UsePass(kWorldPass);
    DrawBatches(opaqueBatches_);
    DrawShadows();
    BlendState(false);
    DrawBatches(seeThroughBatches_);
    DefaultState();
    DrawLines(camera);
    DrawMarkers();
}

void RenderPasses::DrawCanvasObjects() {
    if (canvasBatches_.empty()) return;
    glClear(GL_DEPTH_BUFFER_BIT);
    UsePass(kCanvasPass);
    BlendState(true);
    const int before = meshDraws;
    DrawBatches(canvasBatches_);
    canvasDraws += meshDraws - before;
    DefaultState();
}

} // namespace engine::render
