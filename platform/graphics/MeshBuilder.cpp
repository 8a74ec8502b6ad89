/*
 * Builds flat-shaded shapes polygon by polygon and merges finished ones into a larger mesh. Each
 * shape function works out corner points and hands them to a FaceWriter, which computes one normal
 * per polygon and appends its vertices and triangles to the mesh. Where a face is turned by
 * comparing it with a centre point, the shape must be convex with that centre inside it.
 * MeshBuilder carries each part's positions, normals and colours through a placement into its own
 * mesh and hands out copies of the result.
 */
#include "platform/graphics/MeshBuilder.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace engine {

namespace {

// Faces carry their own vertices, so every face is flat-shaded.
class FaceWriter {
public:
    FaceWriter(Mesh& mesh, Color color, Vector3 centre) : mesh_(mesh), color_(color), centre_(centre) {}

    // A convex polygon, turned to face away from the shape's centre whatever order it came in.
    void Outward(std::initializer_list<Vector3> points) {
        std::array<Vector3, 8> p{};
        std::size_t n = 0;
        for (Vector3 v : points) p[n++] = v;
        Vector3 normal = PolygonNormal(p.data(), n);
        if (normal.sqrMagnitude() < 1e-12f) return; // degenerate: nothing to see
        Vector3 middle;
        for (std::size_t i = 0; i < n; ++i) middle += p[i];
        middle /= static_cast<float>(n);
        // The line from the shape's centre to the face's middle points outward, so a negative dot
        // product means the corners run the wrong way round. Order and normal flip together to
        // stay in agreement.
        if (Vector3::Dot(normal, middle - centre_) < 0.0f) {
            std::reverse(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(n));
            normal = -normal;
        }
        Emit(p.data(), n, normal.normalized());
    }

    // A convex polygon in the order given (clockwise seen from its front).
    void AsGiven(std::initializer_list<Vector3> points) {
        std::array<Vector3, 8> p{};
        std::size_t n = 0;
        for (Vector3 v : points) p[n++] = v;
        const Vector3 normal = PolygonNormal(p.data(), n);
        if (normal.sqrMagnitude() < 1e-12f) return;
        Emit(p.data(), n, normal.normalized());
    }

private:
    // Sums the cross products of a triangle fan from p[0]. The sum points along the normal and is
    // twice the polygon's area long, so the callers' 1e-12 test on its square drops faces whose
    // doubled area is under 1e-6.
    static Vector3 PolygonNormal(const Vector3* p, std::size_t n) {
        Vector3 sum;
        for (std::size_t i = 1; i + 1 < n; ++i) sum += Vector3::Cross(p[i] - p[0], p[i + 1] - p[0]);
        return sum;
    }

    // A polygon of n corners becomes n vertices and n - 2 triangles fanned from the first: a quad
    // gives (0, 1, 2) and (0, 2, 3), each offset by `first`.
    void Emit(const Vector3* p, std::size_t n, Vector3 normal) {
        const std::uint32_t first = mesh_.AddVertex(p[0], normal, color_);
        for (std::size_t i = 1; i < n; ++i) mesh_.AddVertex(p[i], normal, color_);
        for (std::uint32_t i = 1; i + 1 < n; ++i) mesh_.AddTriangle(first, first + i, first + i + 1);
    }

    Mesh& mesh_;
    Color color_;
    Vector3 centre_;
};

// Six quads between a bottom ring b[0..3] and a top ring t[0..3], both in the same turn order.
void Hexahedron(FaceWriter& w, const std::array<Vector3, 4>& b, const std::array<Vector3, 4>& t) {
    w.Outward({b[0], b[1], b[2], b[3]});
    w.Outward({t[0], t[1], t[2], t[3]});
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t j = (i + 1) % 4;
        w.Outward({b[i], b[j], t[j], t[i]});
    }
}

// Corners go round as (-x, -z), (x, -z), (x, z), (-x, z). Hexahedron joins b[i] to t[i], so both
// rings have to start at the same corner.
std::array<Vector3, 4> Ring(float y, float hx, float hz, float dz = 0.0f) {
    return {Vector3{-hx, y, -hz + dz}, Vector3{hx, y, -hz + dz}, Vector3{hx, y, hz + dz},
            Vector3{-hx, y, hz + dz}};
}

Vector3 Axis(int axis, float value) {
    Vector3 v;
    v[axis] = value;
    return v;
}

// Each face sits at the full half-extent on one axis and is inset by b on the other two. For a 2 x
// 2 x 2 box with b = 0.2, the x faces lie at x = -1 and x = 1 and span -0.8 to 0.8 in y and z.
void BevelFaces(FaceWriter& w, Vector3 h, float b) {
    const Vector3 in = h - Vector3{b, b, b};
    for (int a = 0; a < 3; ++a) {
        const int u = (a + 1) % 3, v = (a + 2) % 3;
        for (float s : {-1.0f, 1.0f}) {
            const Vector3 base = Axis(a, s * h[a]);
            auto at = [&](float su, float sv) { return base + Axis(u, su * in[u]) + Axis(v, sv * in[v]); };
            w.Outward({at(1, 1), at(1, -1), at(-1, -1), at(-1, 1)});
        }
    }
}

// Three axes times four sign pairs give the twelve edges. Each strip runs along t and joins the
// inset borders of two faces, in the same 2 x 2 x 2 box from (1, 0.8) to (0.8, 1), so no gap is
// left.
void BevelEdges(FaceWriter& w, Vector3 h, float b) {
    const Vector3 in = h - Vector3{b, b, b};
    for (int a = 0; a < 3; ++a) {
        const int c = (a + 1) % 3, t = (a + 2) % 3;
        for (float sa : {-1.0f, 1.0f})
            for (float sc : {-1.0f, 1.0f}) {
                const Vector3 onA = Axis(a, sa * h[a]) + Axis(c, sc * in[c]);
                const Vector3 onC = Axis(a, sa * in[a]) + Axis(c, sc * h[c]);
                const Vector3 along = Axis(t, in[t]);
                w.Outward({onA + along, onA - along, onC - along, onC + along});
            }
    }
}

// Each triangle joins the nearest corners of three neighbouring faces, such as (1, 0.8, 0.8),
// (0.8, 1, 0.8) and (0.8, 0.8, 1).
void BevelCorners(FaceWriter& w, Vector3 h, float b) {
    const Vector3 in = h - Vector3{b, b, b};
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const Vector3 s{sx, sy, sz};
                const Vector3 inner = Vector3::Scale(s, in);
                w.Outward({inner + Axis(0, sx * b), inner + Axis(1, sy * b), inner + Axis(2, sz * b)});
            }
}

} // namespace

namespace Shapes {

Mesh Box(Vector3 size, Color color) {
    Mesh mesh;
    FaceWriter w(mesh, color, Vector3::zero());
    const Vector3 h = size * 0.5f;
    Hexahedron(w, Ring(-h.y, h.x, h.z), Ring(h.y, h.x, h.z));
    return mesh;
}

Mesh BevelBox(Vector3 size, float bevel, Color color) {
    const Vector3 h = size * 0.5f;
    // A larger bevel would make the inset half-extents negative. A 4 x 2 x 1 box allows at most
    // 0.5; faces that then shrink to nothing are dropped by Outward.
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}));
    if (b <= 0.0f) return Box(size, color);
    Mesh mesh;
    FaceWriter w(mesh, color, Vector3::zero());
    BevelFaces(w, h, b);
    BevelEdges(w, h, b);
    BevelCorners(w, h, b);
    return mesh;
}

Mesh TaperedBox(Vector3 size, Vector2 topSize, float topOffsetZ, Color color) {
    Mesh mesh;
    // Midway between the centres of the bottom and top faces, because the origin can fall outside
    // a box whose top is shifted far.
    FaceWriter w(mesh, color, Vector3{0, 0, topOffsetZ * 0.5f});
    const Vector3 h = size * 0.5f;
    Hexahedron(w, Ring(-h.y, h.x, h.z), Ring(h.y, topSize.x * 0.5f, topSize.y * 0.5f, topOffsetZ));
    return mesh;
}

Mesh Wedge(Vector3 size, Color color) {
    Mesh mesh;
    const Vector3 h = size * 0.5f;
    // The centroid of the triangular cross-section. The slope passes through the origin, so
    // measured from there its dot product would be about zero and its facing undecided.
    FaceWriter w(mesh, color, Vector3{0, -h.y / 3.0f, -h.z / 3.0f});
    const Vector3 bl{-h.x, -h.y, -h.z}, br{h.x, -h.y, -h.z}, fl{-h.x, -h.y, h.z}, fr{h.x, -h.y, h.z};
    const Vector3 tl{-h.x, h.y, -h.z}, tr{h.x, h.y, -h.z};
    w.Outward({bl, br, fr, fl}); // bottom
    w.Outward({bl, br, tr, tl}); // back
    w.Outward({tl, tr, fr, fl}); // slope
    w.Outward({bl, tl, fl});     // left
    w.Outward({br, tr, fr});     // right
    return mesh;
}

Mesh Cylinder(float radius, float height, int sides, Color color) {
    Mesh mesh;
    FaceWriter w(mesh, color, Vector3::zero());
    const int n = std::max(sides, 3);
    const float hy = height * 0.5f;
    auto rim = [&](int i, float y) {
        // The wrap makes the last rim point identical to the first; a full turn through cos and
        // sin could differ by rounding and leave a crack.
        const float a = 2.0f * Mathf::PI * static_cast<float>(i % n) / static_cast<float>(n);
        return Vector3{std::cos(a) * radius, y, std::sin(a) * radius};
    };
    for (int i = 0; i < n; ++i) {
        w.Outward({rim(i, -hy), rim(i + 1, -hy), rim(i + 1, hy), rim(i, hy)});
        w.Outward({Vector3{0, hy, 0}, rim(i, hy), rim(i + 1, hy)});
        w.Outward({Vector3{0, -hy, 0}, rim(i, -hy), rim(i + 1, -hy)});
    }
    return mesh;
}

Mesh Plane(Vector2 size, Color color) {
    Mesh mesh;
    FaceWriter w(mesh, color, Vector3::zero());
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    // Clockwise seen from above, so it faces up.
    w.AsGiven({{-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}});
    return mesh;
}

Mesh Sphere(float radius, int rings, int segments, Color color) {
    Mesh mesh;
    FaceWriter w(mesh, color, Vector3::zero());
    const int nr = std::max(rings, 2), ns = std::max(segments, 3);
    auto at = [&](int ring, int seg) {
        const float polar = Mathf::PI * static_cast<float>(ring) / static_cast<float>(nr);
        const float az = 2.0f * Mathf::PI * static_cast<float>(seg % ns) / static_cast<float>(ns);
        return Vector3{std::sin(polar) * std::cos(az), std::cos(polar), std::sin(polar) * std::sin(az)} *
               radius;
    };
    for (int r = 0; r < nr; ++r)
        for (int s = 0; s < ns; ++s) {
            // At a pole one edge of the band shrinks to a point, so the first and last bands are
            // triangles. Six rings of ten segments give 20 triangles and 40 quads.
            if (r == 0)
                w.Outward({at(0, s), at(1, s), at(1, s + 1)});
            else if (r == nr - 1)
                w.Outward({at(r, s), at(r, s + 1), at(r + 1, s)});
            else
                w.Outward({at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
        }
    return mesh;
}

} // namespace Shapes

MeshBuilder& MeshBuilder::Add(const Mesh& part, const Placement& at) {
    const auto& v = part.vertices();
    const auto& n = part.normals();
    const auto& c = part.colors();
    // Taken before anything is appended: the part's indices count from zero and need this offset
    // to reach its own vertices.
    const auto first = static_cast<std::uint32_t>(mesh_.vertexCount());
    // Normals scale by the reciprocal to stay perpendicular. With scale (2, 1, 1) a slope along
    // (1, -1, 0) becomes (2, -1, 0) and its normal (1, 1, 0) becomes (0.5, 1, 0), still at a right
    // angle. Each scale axis must be non-zero.
    const Vector3 inverseScale{1.0f / at.scale.x, 1.0f / at.scale.y, 1.0f / at.scale.z};
    // A mirroring scale turns every face inside out; swapping two corners turns them back.
    const bool mirrored = at.scale.x * at.scale.y * at.scale.z < 0.0f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Vector3 p = at.position + at.rotation * Vector3::Scale(v[i], at.scale);
        const Vector3 normal = (at.rotation * Vector3::Scale(n[i], inverseScale)).normalized();
        mesh_.AddVertex(p, normal, at.color ? *at.color : c[i]);
    }
    const auto& t = part.triangles();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        // Two negative axes amount to a half turn, which keeps the winding, so only a negative
        // product of all three leads to the swap.
        if (mirrored)
            mesh_.AddTriangle(first + t[i], first + t[i + 2], first + t[i + 1]);
        else
            mesh_.AddTriangle(first + t[i], first + t[i + 1], first + t[i + 2]);
    }
    return *this;
}

Mesh MeshBuilder::Build(std::string name) const {
    Mesh out = mesh_;
    out.name = std::move(name);
    return out;
}

std::shared_ptr<Mesh> MeshBuilder::BuildShared(std::string name) const {
    // Copied once, straight into the shared mesh: a mesh has no move (a copy is a mesh of its own
    // to the renderer), and a yard's surroundings are a few megabytes.
    auto out = std::make_shared<Mesh>(mesh_);
    out->name = std::move(name);
    return out;
}

} // namespace engine
