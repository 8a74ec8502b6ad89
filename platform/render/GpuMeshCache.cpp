#include "platform/render/GpuMeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::render {

std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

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

void GpuMeshCache::Upload(GpuMesh& gpu, const Mesh& mesh) {
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        SetUpVertexLayout();
    } else {
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    }
    FillVertices(scratch_, mesh);
    const auto vertexBytes = static_cast<GLsizeiptr>(scratch_.size() * sizeof(GpuVertex));
    const auto& tris = mesh.triangles();
    const auto indexBytes = static_cast<GLsizeiptr>(tris.size() * sizeof(std::uint32_t));
    const GLenum usage = mesh.dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // Same sizes (a deformed copy): rewrite in place rather than reallocating on the GPU.
    if (vertexBytes == gpu.vertexBytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, scratch_.data());
    else
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, scratch_.data(), usage);
    if (indexBytes == gpu.indexBytes)
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, tris.data());
    else
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, tris.data(), usage);
    gpu.vertexBytes = vertexBytes;
    gpu.indexBytes = indexBytes;
    gpu.indexCount = static_cast<GLsizei>(tris.size());
    gpu.version = mesh.version();
    ++uploads_;
}

const GpuMesh& GpuMeshCache::Get(const Mesh& mesh, std::int64_t frame) {
    GpuMesh& gpu = entries_[mesh.id()];
    if (gpu.version != mesh.version()) Upload(gpu, mesh);
    gpu.lastUsed = frame;
    return gpu;
}

void GpuMeshCache::Sweep(std::int64_t frame, std::int64_t idleFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame - it->second.lastUsed > idleFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuMeshCache::Release() {
    for (auto& [id, gpu] : entries_) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    entries_.clear();
}

} // namespace engine::render
