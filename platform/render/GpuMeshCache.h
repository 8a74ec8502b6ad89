#pragma once
// Meshes live on the GPU once uploaded and are redrawn from there; a mesh goes up again only when
// its version has moved on (a melting car), and its buffers are freed once it has not been drawn
// for a while (the mesh itself may be long gone). Meshes that hold the same vertices and
// triangles share one upload, and so one instanced draw: the cars a deformer copied but has not
// crushed yet, the left and right doors built alike, fences of one length.
#include "platform/graphics/Mesh.h"

#include <cstdint>
#include <epoxy/gl.h>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::render {

// Interleaved as the shader reads it: position, normal, colour as four bytes.
struct GpuVertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLsizeiptr vertexBytes = 0, indexBytes = 0;
    // What went up, kept on the CPU, so small meshes can be copied into a merged draw.
    const std::vector<GpuVertex>* vertices = nullptr;
    const std::vector<std::uint32_t>* triangles = nullptr;
};

class GpuMeshCache {
public:
    GpuMeshCache() = default;
    ~GpuMeshCache() { Release(); }
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    // The mesh's buffers, uploading first if they are missing or stale. The same for every mesh
    // of the same content, so batches may be keyed by it.
    const GpuMesh& Get(const Mesh& mesh, std::int64_t frame);
    // Frees buffers not drawn for `idleFrames` frames.
    void Sweep(std::int64_t frame, std::int64_t idleFrames = 300);
    void Release();
    // Buffers on the GPU: one per distinct content.
    std::size_t size() const { return shapes_.size(); }
    // Uploads since the cache was made: a measure of how well drawing stays off the bus.
    std::int64_t uploads() const { return uploads_; }

    // Interleaves a mesh's streams into `out`, reusing its storage.
    static void FillVertices(std::vector<GpuVertex>& out, const Mesh& mesh);

private:
    // One content on the GPU, with a copy kept to tell it from another of the same hash.
    struct Shape {
        GpuMesh gpu;
        std::vector<GpuVertex> vertices;
        std::vector<std::uint32_t> triangles;
        std::uint64_t hash = 0;
        int users = 0;
    };
    // What a mesh last showed, by mesh id.
    struct User {
        std::uint64_t version = 0;
        Shape* shape = nullptr;
        std::int64_t lastUsed = 0;
    };
    void Upload(Shape& shape, bool dynamic);
    Shape* Find(std::uint64_t hash, const std::vector<std::uint32_t>& triangles);
    void Leave(User& user);
    void Free(Shape* shape);
    std::unordered_map<std::uint64_t, User> users_;
    std::unordered_multimap<std::uint64_t, Shape*> byHash_;
    std::unordered_map<Shape*, std::unique_ptr<Shape>> shapes_;
    std::vector<GpuVertex> scratch_;
    std::int64_t uploads_ = 0;
};

void SetUpVertexLayout();
std::uint8_t ToByte(float channel);

} // namespace engine::render
