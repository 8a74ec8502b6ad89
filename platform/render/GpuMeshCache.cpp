/*
 * Keeps meshes in GPU buffers and lets meshes with identical content share one copy. Get is the
 * way in: it finds the mesh's user entry by id, and when the version has changed it packs the
 * vertices into scratch_, hashes them with the triangles and looks for an equal shape. Failing
 * that, it rewrites a shape nobody else uses or makes a new one, and Upload sends it to GL.
 * shapes_ owns the shapes, while byHash_ and users_ hold plain pointers to them, so a shape must
 * leave those before it is freed. Sweep drops idle users, and a shape goes with its last one.
 */
#include "platform/render/GpuMeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace engine::render {

std::uint8_t ToByte(float channel) {
    // Clamped first, so out-of-range colours saturate instead of wrapping; 0.5 gives 127.5, which
    // rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Needs the target vertex array and vertex buffer bound, because each pointer call records the
// current GL_ARRAY_BUFFER. Locations 0 to 2 match the inputs of the vertex shader; colour bytes
// are normalized, so 255 arrives as 1.0.
void SetUpVertexLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, color)));
}

// The positions set the vertex count; missing normals point up and missing colours are white, so
// short arrays are never read past their end.
void GpuMeshCache::FillVertices(std::vector<GpuVertex>& out, const Mesh& mesh) {
    const auto& p = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& c = mesh.colors();
    out.resize(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector3 normal = i < n.size() ? n[i] : Vector3::up();
        const Color color = i < c.size() ? c[i] : Color::white();
        out[i] = {{p[i].x, p[i].y, p[i].z},
                  {normal.x, normal.y, normal.z},
                  {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)}};
    }
}

namespace {

// FNV-1a over the bytes the GPU would get.
std::uint64_t HashOf(const void* data, std::size_t bytes, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Compares bits, as the hash does, so 0.0 and -0.0 count as different.
bool SameBytes(const std::vector<GpuVertex>& a, const std::vector<GpuVertex>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(GpuVertex)) == 0;
}

} // namespace

void GpuMeshCache::Upload(Shape& shape, bool dynamic) {
    GpuMesh& gpu = shape.gpu;
    const bool fresh = !gpu.vao;
    if (fresh) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        SetUpVertexLayout();
    } else {
        // The vertex array remembers its index buffer but not the GL_ARRAY_BUFFER binding, so only
        // the latter is bound again.
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    }
    const auto vertexBytes = static_cast<GLsizeiptr>(shape.vertices.size() * sizeof(GpuVertex));
    const auto indexBytes = static_cast<GLsizeiptr>(shape.triangles.size() * sizeof(std::uint32_t));
    // The hint matters only where storage is allocated; a rewrite of the same size keeps the
    // earlier one.
    const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // Same sizes (a deformed copy): rewrite in place rather than reallocating on the GPU.
    if (vertexBytes == gpu.vertexBytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, shape.vertices.data());
    else
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, shape.vertices.data(), usage);
    if (indexBytes == gpu.indexBytes)
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, shape.triangles.data());
    else
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, shape.triangles.data(), usage);
    gpu.vertexBytes = vertexBytes;
    gpu.indexBytes = indexBytes;
    gpu.indexCount = static_cast<GLsizei>(shape.triangles.size());
    ++uploads_;
}

// Expects the candidate's vertices in scratch_. An equal hash only narrows the search: the full
// content is compared, so a collision can't hand out the wrong mesh.
GpuMeshCache::Shape* GpuMeshCache::Find(std::uint64_t hash, const std::vector<std::uint32_t>& triangles) {
    const auto [from, to] = byHash_.equal_range(hash);
    for (auto it = from; it != to; ++it)
        if (SameBytes(it->second->vertices, scratch_) && it->second->triangles == triangles)
            return it->second;
    return nullptr;
}

// Gives up the user's share and frees the shape when the count reaches 0. The pointer is cleared,
// so a second call does nothing.
void GpuMeshCache::Leave(User& user) {
    if (!user.shape) return;
    if (--user.shape->users == 0) Free(user.shape);
    user.shape = nullptr;
}

void GpuMeshCache::Free(Shape* shape) {
    const auto [from, to] = byHash_.equal_range(shape->hash);
    // Several shapes may be filed under one hash, so the entry is matched by pointer.
    for (auto it = from; it != to; ++it)
        if (it->second == shape) {
            byHash_.erase(it);
            break;
        }
    glDeleteVertexArrays(1, &shape->gpu.vao);
    glDeleteBuffers(1, &shape->gpu.vbo);
    glDeleteBuffers(1, &shape->gpu.ibo);
    // Last, since this destroys the shape that the lines above still read.
    shapes_.erase(shape);
}

const GpuMesh& GpuMeshCache::Get(const Mesh& mesh, std::int64_t frame) {
    User& user = users_[mesh.id()];
    user.lastUsed = frame;
    if (user.shape && user.version == mesh.version()) return user.shape->gpu;
    user.version = mesh.version();
    FillVertices(scratch_, mesh);
    const auto& tris = mesh.triangles();
    // The vertex hash seeds the triangle hash, so one number covers both.
    const std::uint64_t hash = HashOf(tris.data(), tris.size() * sizeof(std::uint32_t),
                                      HashOf(scratch_.data(), scratch_.size() * sizeof(GpuVertex)));
    if (Shape* same = Find(hash, tris)) {
        // A new version may hold the same content as before; the user then already counts here and
        // must not be counted twice.
        if (same != user.shape) {
            ++same->users;
            Leave(user);
            user.shape = same;
        }
        return same->gpu;
    }
    Shape* shape = user.shape;
    if (shape && shape->users == 1) {
        // Ours alone (a copy being crushed): rewritten in place, filed under its new content.
        const auto [from, to] = byHash_.equal_range(shape->hash);
        // Must happen while shape->hash is still the old value, or the stale entry could no longer
        // be found.
        for (auto it = from; it != to; ++it)
            if (it->second == shape) {
                byHash_.erase(it);
                break;
            }
    } else {
        // Other users of a shared shape keep it unchanged, while this mesh moves to a copy of its
        // own.
        Leave(user);
        auto made = std::make_unique<Shape>();
        shape = made.get();
        shapes_.emplace(shape, std::move(made));
        shape->users = 1;
        user.shape = shape;
        // These pointers stay good because the shape lives on the heap and doesn't move when
        // shapes_ grows.
        shape->gpu.vertices = &shape->vertices;
        shape->gpu.triangles = &shape->triangles;
    }
    shape->vertices.assign(scratch_.begin(), scratch_.end());
    shape->triangles.assign(tris.begin(), tris.end());
    shape->hash = hash;
    byHash_.emplace(hash, shape);
    Upload(*shape, mesh.dynamic());
    return shape->gpu;
}

void GpuMeshCache::Sweep(std::int64_t frame, std::int64_t idleFrames) {
    for (auto it = users_.begin(); it != users_.end();) {
        // With idleFrames 60, a mesh last used in frame 100 survives frame 160 and is dropped in
        // frame 161.
        if (frame - it->second.lastUsed > idleFrames) {
            Leave(it->second);
            it = users_.erase(it);
        } else {
            ++it;
        }
    }
}

// Frees everything at once, so user counts are ignored; the GL context must still be current.
// References returned by Get are invalid afterwards.
void GpuMeshCache::Release() {
    for (auto& [key, shape] : shapes_) {
        glDeleteVertexArrays(1, &shape->gpu.vao);
        glDeleteBuffers(1, &shape->gpu.vbo);
        glDeleteBuffers(1, &shape->gpu.ibo);
    }
    shapes_.clear();
    byHash_.clear();
    users_.clear();
}

} // namespace engine::render
