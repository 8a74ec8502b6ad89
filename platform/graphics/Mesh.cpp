/*
 * Holds triangle geometry and tracks what has changed in it. Edits to the geometry raise the
 * version, while bounds and normals can be left stale and are worked out on the next read. Those
 * reads are const but may write the mutable caches, so a first read after a change is not a pure
 * read.
 */
#include "platform/graphics/Mesh.h"

#include <atomic>

namespace engine {

namespace {
std::uint64_t NextMeshId() {
    // Atomic, so meshes created on different threads still get different ids.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}
} // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

// A copy is a different mesh to the renderer: it gets its own id and upload.
Mesh::Mesh(const Mesh& other)
    : name(other.name), vertices_(other.vertices_), normals_(other.normals()), colors_(other.colors_),
      triangles_(other.triangles_), bounds_(other.bounds()), dynamic_(other.dynamic_), id_(NextMeshId()) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    vertices_ = other.vertices_;
    // Read through normals(), which brings them up to date in the source, so the stale flag can be
    // cleared here.
    normals_ = other.normals();
    normalsStale_ = false;
    colors_ = other.colors_;
    triangles_ = other.triangles_;
    bounds_ = other.bounds();
    boundsStale_ = false;
    dynamic_ = other.dynamic_;
    // The id is kept and the version moves on from this mesh's own count, so an upload keyed by
    // the id is seen as stale.
    Touch();
    return *this;
}

void Mesh::SetVertices(std::span<const Vector3> vertices) {
    vertices_.assign(vertices.begin(), vertices.end());
    // Only the bounds become stale. Normals stay as set unless RecalculateNormals is called,
    // before or after.
    boundsStale_ = true;
    Touch();
}

void Mesh::SetNormals(std::span<const Vector3> normals) {
    normals_.assign(normals.begin(), normals.end());
    normalsStale_ = false;
    Touch();
}

void Mesh::SetColors(std::span<const Color> colors) {
    colors_.assign(colors.begin(), colors.end());
    Touch();
}

void Mesh::SetTriangles(std::span<const std::uint32_t> triangles) {
    triangles_.assign(triangles.begin(), triangles.end());
    Touch();
}

std::uint32_t Mesh::AddVertex(Vector3 position, Vector3 normal, Color color) {
    // The box is only extended below, so it must first cover the vertices already present.
    if (boundsStale_) RecalculateBounds();
    // The normals so far are those of the mesh so far; this vertex brings its own.
    if (normalsStale_) FindNormals();
    // The first vertex starts the box at its own position, so the default box has no part in it.
    if (vertices_.empty())
        bounds_ = Bounds(position, Vector3::zero());
    else
        bounds_.Encapsulate(position);
    vertices_.push_back(position);
    normals_.push_back(normal);
    colors_.push_back(color);
    Touch();
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void Mesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Indices are not checked here; they must name existing vertices by the time normals are
    // worked out.
    triangles_.insert(triangles_.end(), {a, b, c});
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    triangles_.clear();
    bounds_ = Bounds();
    boundsStale_ = false;
    normalsStale_ = false;
    Touch();
}

void Mesh::RecalculateBounds() const {
    boundsStale_ = false;
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    // Only marks the normals; the version still rises now, so a renderer comparing versions knows
    // to read them again.
    normalsStale_ = true;
    Touch();
}

void Mesh::FindNormals() const {
    normalsStale_ = false;
    // Faces add to these sums, so each must start from zero.
    normals_.assign(vertices_.size(), Vector3::zero());
    // Stops before an incomplete triple: with 7 indices, two triangles are used and the last index
    // is ignored.
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // Unnormalised: its length is twice the area, which weights shared vertices.
        const Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // A face of area 3 adds a vector of length 6 and one of area 1 a length of 2, so the
        // larger pulls three times as hard.
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    // A vertex in no triangle, or only in ones without area, has no direction to normalise and
    // gets up.
    for (Vector3& n : normals_) n = n.sqrMagnitude() > 0.0f ? n.normalized() : Vector3::up();
}

void Mesh::Tint(Color color) {
    // Recolours existing entries only; a mesh without colours stays without.
    for (Color& c : colors_) c = color;
    Touch();
}

} // namespace engine
