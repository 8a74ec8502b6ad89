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

} // namespace

RenderPasses::RenderPasses(bool gles) : shader_(gles), ball_(Shapes::Sphere(1.0f, 6, 10)) {
    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    SetUpVertexLayout();
    glBindVertexArray(0);
}

RenderPasses::~RenderPasses() {
    glDeleteVertexArrays(1, &streamVao_);
    glDeleteBuffers(1, &streamVbo_);
}

void RenderPasses::Collect(const Scene& scene) {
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
    for (const auto* list : {&opaque_, &seeThrough_, &canvas_})
        for (const DrawItem& item : *list) meshes_.Get(*item.renderer->filter()->mesh(), frame);
    for (const LineRenderer* l : LineRenderer::all())
        if (&l->scene() == &scene && l->positionCount() > 1) lines_.push_back(l);
    // A handful of lines: an insertion sort keeps equal layers in order and allocates nothing.
    for (std::size_t i = 1; i < lines_.size(); ++i)
        for (std::size_t j = i; j > 0 && lines_[j - 1]->sortingLayerID() > lines_[j]->sortingLayerID(); --j)
            std::swap(lines_[j - 1], lines_[j]);
}

void RenderPasses::BeginPass(const glm::mat4& viewProjection, Vector3 eye, bool fog, Color fogColor) {
    const SceneLight& light = RenderSettings::light;
    glUseProgram(shader_.program());
    glUniformMatrix4fv(shader_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const Vector3 toSun = (-light.direction).normalized();
    glUniform3f(shader_.sunDirection, toSun.x, toSun.y, toSun.z);
    glUniform3f(shader_.sunColor, light.color.r, light.color.g, light.color.b);
    glUniform3f(shader_.ambientSky, light.ambientSky.r, light.ambientSky.g, light.ambientSky.b);
    glUniform3f(shader_.ambientGround, light.ambientGround.r, light.ambientGround.g, light.ambientGround.b);
    glUniform3f(shader_.cameraPosition, eye.x, eye.y, eye.z);
    glUniform3f(shader_.fogColor, fogColor.r, fogColor.g, fogColor.b);
    glUniform2f(shader_.fogRange, fog ? light.fogStart : 0.0f, fog ? light.fogEnd : 0.0f);
    glUniform1f(shader_.time, Time::time());
    DefaultState();
}

void RenderPasses::DrawMesh(const Mesh& mesh, const glm::mat4& model, int mode, Color color, Color light,
                            float speed) {
    const GpuMesh& gpu = meshes_.Get(mesh, frame);
    const glm::mat3 normals = NormalMatrix(model);
    glUniformMatrix4fv(shader_.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(shader_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
    glUniform1i(shader_.mode, mode);
    glUniform4f(shader_.color, color.r, color.g, color.b, color.a);
    glUniform4f(shader_.lightColor, light.r, light.g, light.b, light.a);
    glUniform1f(shader_.speed, speed);
    // A mirroring scale turns the winding round; so must the culling.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    if (mirrored) glFrontFace(GL_CCW);
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    if (mirrored) glFrontFace(GL_CW);
    ++meshDraws;
}

void RenderPasses::DrawItems(const std::vector<DrawItem>& items) {
    for (const DrawItem& item : items) {
        const Material* m = item.renderer->sharedMaterial();
        const Mesh& mesh = *item.renderer->filter()->mesh();
        if (m)
            DrawMesh(mesh, item.model, ModeOf(m->shader()), m->color(), m->lightColor(), m->speed());
        else
            DrawMesh(mesh, item.model, kLit, Color::white(), Color::white(), 0.0f);
    }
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
    for (const DrawItem& item : opaque_)
        if (item.renderer->castShadows() && AddShadow(item)) ++shadows;
    BlendState(false);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    StreamDraw(GL_TRIANGLES, kBlob, Color(0, 0, 0, light.shadowStrength));
    DefaultState();
}

void RenderPasses::StreamDraw(GLenum primitive, int mode, Color color) {
    if (stream_.empty()) return;
    const glm::mat4 identity(1.0f);
    glUniformMatrix4fv(shader_.model, 1, GL_FALSE, glm::value_ptr(identity));
    const glm::mat3 normals(1.0f);
    glUniformMatrix3fv(shader_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
    glUniform1i(shader_.mode, mode);
    glUniform4f(shader_.color, color.r, color.g, color.b, color.a);
    glBindVertexArray(streamVao_);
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
    for (const DebugDraw::Sphere& s : DebugDraw::spheres()) {
        const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), s.center.glm()), glm::vec3(s.radius));
        DrawMesh(ball_, m, kLit, s.color, Color::white(), 0.0f);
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
    const glm::mat4 vp = camera.projectionMatrix() * camera.viewMatrix();
    BeginPass(vp, camera.node().position(), true, camera.backgroundColor());
    SortNearFirst(camera);
    DrawItems(opaque_);
    DrawShadows();
    BlendState(false);
    DrawItems(seeThrough_);
    DefaultState();
    DrawLines(camera);
    DrawMarkers();
}

void RenderPasses::DrawCanvasObjects(int screenWidth, int screenHeight) {
    if (canvas_.empty()) return;
    glClear(GL_DEPTH_BUFFER_BIT);
    const Vector3 eye{static_cast<float>(screenWidth) * 0.5f, static_cast<float>(screenHeight) * 0.5f, -Canvas::kScreenDepth};
    BeginPass(Canvas::ScreenProjection(screenWidth, screenHeight), eye, false, Color::black());
    BlendState(true);
    const int before = meshDraws;
    DrawItems(canvas_);
    canvasDraws += meshDraws - before;
    DefaultState();
}

} // namespace engine::render
