#pragma once
// Low-poly shapes with flat faces and one colour each, and a builder that merges several of them,
// each placed, turned, scaled and coloured on its own, into one mesh: a car is a body, a cabin and
// four wheels in a single draw.
//
// Every shape is centred on its own origin unless said otherwise; sizes are full sizes, not
// half-extents.
#include "platform/graphics/Mesh.h"
#include "platform/math/Quaternion.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

namespace Shapes {

Mesh Box(Vector3 size, Color color = Color::white());
// A box whose twelve edges and eight corners are cut off by `bevel` (clamped to half the
// smallest side).
Mesh BevelBox(Vector3 size, float bevel, Color color = Color::white());
// A box whose top face is `topSize` (x, z) and bottom face is size (x, z); the top is shifted
// along z by topOffsetZ. A car's cabin, an ingot.
Mesh TaperedBox(Vector3 size, Vector2 topSize, float topOffsetZ = 0.0f, Color color = Color::white());
// A ramp: full height along its back (-z) edge, sloping down to nothing along its front (+z).
Mesh Wedge(Vector3 size, Color color = Color::white());
// Axis along local Y, from -height/2 to +height/2. A wheel is one turned 90 degrees about z.
Mesh Cylinder(float radius, float height, int sides = 12, Color color = Color::white());
// Flat in the XZ plane at y = 0, facing up; one-sided.
Mesh Plane(Vector2 size, Color color = Color::white());
// A faceted ball of `rings` bands and `segments` slices.
Mesh Sphere(float radius, int rings = 6, int segments = 10, Color color = Color::white());

} // namespace Shapes

// Where a part goes in the merged mesh, and the colour it takes there.
struct Placement {
    Vector3 position{};
    Quaternion rotation{};
    Vector3 scale{1, 1, 1};
    std::optional<Color> color{}; // empty: the part keeps its own colours
};

class MeshBuilder {
public:
    MeshBuilder& Add(const Mesh& part, const Placement& at = {});
    Mesh Build(std::string name = {}) const;
    std::shared_ptr<Mesh> BuildShared(std::string name = {}) const;
    bool empty() const { return mesh_.vertexCount() == 0; }

private:
    Mesh mesh_;
};

} // namespace engine
