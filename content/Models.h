#pragma once
// The low-poly models of the yard, built in code from flat-shaded shapes. Sizes are world units;
// every model stands on y = 0 and faces +Z.
#include "platform/graphics/Mesh.h"
#include "platform/math/Quaternion.h"

#include <memory>
#include <string>
#include <vector>

namespace content {

using MeshPtr = std::shared_ptr<engine::Mesh>;

enum class CarKind { Com, Jeep, JC };
inline constexpr CarKind kCarKinds[] = {CarKind::Com, CarKind::Jeep, CarKind::JC};
// The kind's tag and pool stem: "carCom", "carJeep", "carJC".
const std::string& CarTag(CarKind kind);
engine::Color CarColor(CarKind kind);

// The whole car. Its bounds are what the crush trigger covers.
MeshPtr CarMesh(CarKind kind);

// One piece of a broken car, placed where it sat in the whole car.
struct Fragment {
    MeshPtr mesh;
    engine::Vector3 position;
    engine::Quaternion rotation;
};
// A dozen pieces: panels and wheels big enough to collect, and small bits (no side above 0.6)
// that vanish as they fall.
const std::vector<Fragment>& CarFragments(CarKind kind);

// The loader: body with cab, bucket and cargo bed; its wheels are separate so they can spin.
MeshPtr LoaderBodyMesh();
MeshPtr LoaderWheelMesh(float radius, float width);
// Where the loader's wheels sit (x, y, z) and their radius, by wheel set (heavier sets are bigger).
struct WheelSpot {
    engine::Vector3 position;
};
const std::vector<WheelSpot>& LoaderWheelSpots();
float LoaderWheelRadius(int wheelSet);

// Items that fly onto the HUD (sizes chosen for their HUD scales) and wait beside factories.
MeshPtr CoinMesh();
MeshPtr PartMesh();
MeshPtr IronMesh();

// Buildings and the yard.
MeshPtr RecyclerMesh();
MeshPtr IronFactoryMesh();
MeshPtr PartFactoryMesh();
MeshPtr SellPointMesh();
MeshPtr PadMesh(engine::Vector2 size, engine::Color color);
MeshPtr GroundMesh(engine::Vector2 size);
MeshPtr WaterMesh(engine::Vector2 size);
// A fence of posts and two rails; fences of one length share theirs.
MeshPtr FenceMesh(float length);
MeshPtr BridgeMesh(float length, float width);
MeshPtr FlagMesh();

} // namespace content
