/*
 * Checks the basic shapes, the builder that merges them, and a mesh's normals and version counter.
 * Shapes are judged by their bounds and by ExpectOutwardFaces, which works from the geometry alone
 * and so serves single shapes and built meshes alike. The later tests change vertices and normals
 * in a set order, because computed normals are worked out when they are read, not when they are
 * requested.
 */
#include "platform/graphics/MeshBuilder.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Every vertex lies on or behind the plane of every triangle: the faces of a convex shape all
// point outward, which is what keeps them from being culled as back faces.
void ExpectOutwardFaces(const Mesh& mesh, const std::string& what) {
    // Valid for convex shapes only: a dent would put vertices in front of some face and fail the
    // check. The cost is triangles times vertices, which is fine for small shapes.
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    // Without this an empty mesh would pass, since the loop below would have nothing to check.
    ASSERT_FALSE(t.empty()) << what;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        const Vector3 n = Vector3::Cross(b - a, c - a).normalized();
        for (const Vector3& p : v) ASSERT_LE(Vector3::Dot(n, p - a), 1e-4f) << what << " triangle " << i / 3;
        // The stored normal agrees with the winding.
        ASSERT_GT(Vector3::Dot(n, mesh.normals()[t[i]]), 0.99f) << what << " triangle " << i / 3;
    }
}

// Shapes are made through a function so that each is built inside the loop and a failure can be
// reported under its name.
struct ShapeCase {
    std::string name;
    std::function<Mesh()> make;
    Vector3 center;
    Vector3 size;
};

} // namespace

TEST(MeshShapes, BoundsAndOutwardFaces) {
    // The expected sizes are full extents, so a cylinder of radius 0.5 and height 2 measures 1 by
    // 2 by 1. A bevel of 5 on a unit cube must be limited so that the cube keeps its size. The
    // tapered boxes are given with a smaller second size, so the first one sets the bounds.
    const std::vector<ShapeCase> cases = {
        {"box",
         [] {
             return Shapes::Box({2, 1, 3});
         },
         {0, 0, 0},
         {2, 1, 3}},
        {"bevel box",
         [] {
             return Shapes::BevelBox({2, 1, 3}, 0.2f);
         },
         {0, 0, 0},
         {2, 1, 3}},
        {"bevel past half",
         [] {
             return Shapes::BevelBox({1, 1, 1}, 5.0f);
         },
         {0, 0, 0},
         {1, 1, 1}},
        {"tapered box",
         [] {
             return Shapes::TaperedBox({2, 1, 4}, {1.6f, 2}, 0.5f);
         },
         {0, 0, 0},
         {2, 1, 4}},
        {"ingot",
         [] {
             return Shapes::TaperedBox({1, 0.45f, 0.5f}, {0.8f, 0.3f});
         },
         {0, 0, 0},
         {1, 0.45f, 0.5f}},
        {"wedge",
         [] {
             return Shapes::Wedge({2, 1, 3});
         },
         {0, 0, 0},
         {2, 1, 3}},
        {"cylinder", [] { return Shapes::Cylinder(0.5f, 2, 12); }, {0, 0, 0}, {1, 2, 1}},
        {"coin", [] { return Shapes::Cylinder(0.014f, 0.012f, 16); }, {0, 0, 0}, {0.028f, 0.012f, 0.028f}},
        {"sphere", [] { return Shapes::Sphere(1.5f, 6, 12); }, {0, 0, 0}, {3, 3, 3}},
    };
    for (const auto& c : cases) {
        const Mesh mesh = c.make();
        EXPECT_EQ(mesh.bounds().center, c.center) << c.name;
        EXPECT_EQ(mesh.bounds().size(), c.size) << c.name << ": " << mesh.bounds().size();
        ExpectOutwardFaces(mesh, c.name);
    }
}

// A flat plane has no inside, so the outward check would prove nothing about its direction; the
// sign of the cross product's y shows which side is the front.
TEST(MeshShapes, PlaneIsFlatAndFacesUp) {
    const Mesh plane = Shapes::Plane({4, 6}, Color::gray());
    EXPECT_EQ(plane.bounds().size(), Vector3(4, 0, 6));
    const auto& v = plane.vertices();
    const auto& t = plane.triangles();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        EXPECT_GT(Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).y, 0.0f);
}

TEST(MeshBuilderTest, MergesPlacedPartsWithTheirColours) {
    const Color body = Color::Hex(0xD64545), tyre = Color::Hex(0x2E3440);
    MeshBuilder car;
    car.Add(Shapes::Box({2, 1, 4}, Color::white()), {.position = {0, 1, 0}, .color = body});
    // The quarter turn about z lays the cylinder's axis along x. It then spans x from 0.95 to 1.25
    // and y from 0 to 0.8, which gives the merged bounds their right side and their bottom.
    car.Add(Shapes::Cylinder(0.4f, 0.3f, 12),
            {.position = {1.1f, 0.4f, 1.3f}, .rotation = Quaternion::Euler(0, 0, 90), .color = tyre});
    const Mesh mesh = car.Build("car");

    EXPECT_EQ(mesh.name, "car");
    // The wheel sticks out sideways and reaches the ground; the body sets the top and the back.
    EXPECT_EQ(mesh.bounds().min(), Vector3(-1, 0, -2));
    EXPECT_EQ(mesh.bounds().max(), Vector3(1.25f, 1.5f, 2));
    const int bodyVerts = Shapes::Box({2, 1, 4}).vertexCount();
    EXPECT_EQ(mesh.colors().front(), body);
    // Parts are appended in the order they were added, so the wheel's first vertex comes right
    // after the body's last.
    EXPECT_EQ(mesh.colors()[static_cast<std::size_t>(bodyVerts)], tyre);
    // Each part's indices must be shifted by the vertices before it; this catches a shift that
    // runs past the end.
    for (std::uint32_t i : mesh.triangles()) ASSERT_LT(i, static_cast<std::uint32_t>(mesh.vertexCount()));
}

TEST(MeshBuilderTest, ScaledAndMirroredPartsStillFaceOutward) {
    // The first scale is uneven, so bevel normals cannot be scaled like positions or they would
    // tilt away from their faces. One negative factor mirrors the part and needs its winding
    // reversed, while two cancel out and must not reverse it.
    const std::vector<Vector3> scales = {{3, 1, 0.5f}, {-1, 1, 1}, {-2, -1, 1}};
    for (Vector3 s : scales) {
        MeshBuilder b;
        b.Add(Shapes::BevelBox({1, 1, 1}, 0.1f), {.rotation = Quaternion::Euler(10, 30, 0), .scale = s});
        ExpectOutwardFaces(b.Build(), "scale " + std::to_string(s.x) + "," + std::to_string(s.y));
    }
}

TEST(MeshTest, CopiesAreSeparateUploadsAndChangesAreCounted) {
    Mesh a = Shapes::Box({1, 1, 1});
    const Mesh b = a;
    // A copy gets its own id, so anything keyed by id treats the two as separate meshes.
    EXPECT_NE(a.id(), b.id());
    const auto before = a.version();
    std::vector<Vector3> moved(a.vertices());
    for (auto& v : moved) v.y += 2;
    a.SetVertices(moved);
    EXPECT_GT(a.version(), before);
    EXPECT_EQ(a.bounds().center, Vector3(0, 2, 0));
}

// Normals asked to be worked out follow the vertices until they are read, then keep; set ones keep.
TEST(MeshTest, RecalculatedNormalsFollowTheVerticesUntilNormalsAreSet) {
    Mesh plane = Shapes::Plane({2, 2});
    std::vector<Vector3> stood(plane.vertices());
    // Turned about x to stand upright, facing -z.
    for (auto& v : stood) v = {v.x, v.z, 0.0f};
    // The request comes before the new vertices on purpose: the normals must match the vertices at
    // the time of reading, not at the time of asking.
    plane.RecalculateNormals();
    plane.SetVertices(stood);
    // Copied before any normal has been read, so the copy has to carry the open request with it.
    const Mesh copy = plane;
    // The cast gives both list entries the same pointer type, without which the braced list would
    // not compile.
    for (const Mesh* m : {static_cast<const Mesh*>(&plane), &copy})
        for (const Vector3& n : m->normals()) EXPECT_NEAR(std::abs(n.z), 1.0f, 1e-5f);
    const Vector3 facing = plane.normals()[0];

    plane.SetNormals(std::vector<Vector3>(stood.size(), Vector3::up()));
    plane.SetVertices(Shapes::Plane({2, 2}).vertices());
    for (const Vector3& n : plane.normals()) EXPECT_EQ(n, Vector3::up()) << "set normals stay";

    plane.SetVertices(stood);
    plane.RecalculateNormals();
    const auto before = plane.version();
    // The new vertex belongs to no triangle, so working out normals afterwards could not give it
    // the one passed in. The open request must be settled for the old vertices first and the new
    // normal added after that.
    plane.AddVertex({5, 5, 0}, Vector3::right(), Color::white());
    EXPECT_GT(plane.version(), before);
    ASSERT_EQ(plane.normals().size(), stood.size() + 1);
    EXPECT_EQ(plane.normals()[0], facing);
    EXPECT_EQ(plane.normals().back(), Vector3::right()) << "an added vertex brings its own";
}
