#pragma once
// Triangle geometry in the mesh's own coordinates: positions, normals, per-vertex colours and
// triangle indices. Triangles wind clockwise as seen from their front, the way the world's
// left-handed axes show them on screen.
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const {
        if (normalsStale_) FindNormals();
        return normals_;
    }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Replacing with the same number of elements reuses the storage, so a deformer can rewrite a
    // mesh every frame without allocating.
    void SetVertices(std::span<const Vector3> vertices);
    void SetNormals(std::span<const Vector3> normals);
    void SetColors(std::span<const Color> colors);
    void SetTriangles(std::span<const std::uint32_t> triangles);
    // Appends one vertex; the caller keeps the streams the same length.
    std::uint32_t AddVertex(Vector3 position, Vector3 normal, Color color);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void Clear();

    // Bounds in the mesh's own coordinates, current with the vertices. A mesh whose vertices are
    // set every frame (one being crushed) finds them again only when they are asked for.
    const Bounds& bounds() const {
        if (boundsStale_) RecalculateBounds();
        return bounds_;
    }
    void RecalculateBounds() const;
    // Area-weighted face normals per vertex; vertices not shared between faces stay flat. They
    // are worked out when next asked for, from the vertices and triangles as they are then (a
    // mesh being crushed is given new vertices every frame, and only drawing reads its normals);
    // setting the normals ends that.
    void RecalculateNormals();
    // Every vertex takes this colour.
    void Tint(Color color);

    // A hint that the mesh is rewritten often (a deformer's copy); the renderer streams it.
    bool dynamic() const { return dynamic_; }
    void setDynamic(bool dynamic) { dynamic_ = dynamic; }

    // Unique per mesh object for its whole life; the renderer keys uploads by it.
    std::uint64_t id() const { return id_; }
    // Goes up by one with every change, so an upload can tell it is stale.
    std::uint64_t version() const { return version_; }

private:
    void Touch() { ++version_; }
    void FindNormals() const;

    std::vector<Vector3> vertices_;
    mutable std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> triangles_;
    mutable Bounds bounds_;
    mutable bool boundsStale_ = false;
    mutable bool normalsStale_ = false;
    bool dynamic_ = false;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

} // namespace engine
