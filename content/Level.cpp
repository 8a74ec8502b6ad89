#include "content/Build.h"
#include "content/Layers.h"
#include "content/Palette.h"

#include "foundation/LevelInit.h"
#include "foundation/NameManager.h"
#include "vehicle/FloorController.h"

#include <cmath>
#include <cstdint>

using engine::Node;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace content {
namespace {

// The yard's size, in world units: the first yard runs from behind the start to the water, the
// second lies across the bridge.
constexpr float kHalfWidth = 22.0f;
constexpr float kYardBack = -16.0f;
constexpr float kWaterNear = 44.0f;
constexpr float kWaterFar = 52.0f;
constexpr float kYardEnd = 80.0f;
constexpr float kBridgeHalfWidth = 3.5f;

// A fixed scatter for the car rows, the same on every run and machine.
float Scatter(int i, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u + static_cast<std::uint32_t>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h % 10000u) / 10000.0f * 2.0f - 1.0f;
}

void AddGround(Node& level, const char* name, Vector3 center, Vector2 size) {
    Node* g = AddMesh(level, name, GroundMesh(size), center);
    g->setTag(NameManager::Ground);
    AddBox(*g, {size.x, 1.0f, size.y}, {0, -0.5f, 0}, false, layers::Ground);
}

void AddPad(Node& level, const char* name, Vector3 center, Vector2 size, engine::Color color) {
    AddMesh(level, name, PadMesh(size, color), center);
}


// A fence from a to b (on the ground), solid and tagged as a wall.
void AddFence(Node& level, Vector3 a, Vector3 b) {
    const Vector3 d = b - a;
    const float length = d.magnitude();
    Node* f = AddMesh(level, "Fence", FenceMesh(length), (a + b) * 0.5f, Quaternion::LookRotation(d));
    f->setTag(NameManager::Wall);
    AddBox(*f, {0.4f, 1.6f, length}, {0, 0.8f, 0}, false, layers::Wall);
}

void AddTargets(Node& parent, int first, int count, float zNear, float zFar, int columns) {
    engine::Scene& scene = parent.scene();
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        const int row = i / columns, col = i % columns;
        const float x = -12.5f + 25.0f * static_cast<float>(col) / static_cast<float>(columns - 1);
        const float z = zNear + (zFar - zNear) * static_cast<float>(row) / static_cast<float>(std::max(1, rows - 1));
        const int id = first + i;
        Node* t = scene.CreateNode("Target" + std::to_string(id), &parent);
        t->setPosition({x + Scatter(id, 1) * 1.2f, 0, z + Scatter(id, 2) * 1.2f});
        t->setRotation(Quaternion::Euler(0, Scatter(id, 3) * 180.0f, 0));
        t->setTag(CarTag(kCarKinds[static_cast<std::size_t>(id * 7 % 3)]));
    }
}

void AddFences(Node& level) {
    const float w = kHalfWidth, gap = kBridgeHalfWidth;
    AddFence(level, {-w, 0, kYardBack}, {w, 0, kYardBack});
    AddFence(level, {-w, 0, kYardBack}, {-w, 0, kWaterNear});
    AddFence(level, {w, 0, kYardBack}, {w, 0, kWaterNear});
    AddFence(level, {-w, 0, kWaterNear}, {-gap, 0, kWaterNear});
    AddFence(level, {gap, 0, kWaterNear}, {w, 0, kWaterNear});
    AddFence(level, {-w, 0, kWaterFar}, {-gap, 0, kWaterFar});
    AddFence(level, {gap, 0, kWaterFar}, {w, 0, kWaterFar});
    AddFence(level, {-w, 0, kWaterFar}, {-w, 0, kYardEnd});
    AddFence(level, {w, 0, kWaterFar}, {w, 0, kYardEnd});
    AddFence(level, {-w, 0, kYardEnd}, {w, 0, kYardEnd});
    // The bridge's rails keep the loader out of the water.
    AddFence(level, {-gap, 0, kWaterNear}, {-gap, 0, kWaterFar});
    AddFence(level, {gap, 0, kWaterNear}, {gap, 0, kWaterFar});
}

void AddCameraZone(Node& level) {
    // Near the machinery the camera widens, so the player sees the buildings round the loader.
    Node* zone = level.scene().CreateNode("WideView", &level);
    zone->setPosition({0, 0, -10.0f});
    AddBox(*zone, {2 * kHalfWidth, 4, 12}, {0, 2, 0}, true, layers::Zone);
    zone->AddComponent<FloorController>();
}

void AddFinish(Node& level) {
    AddMesh(level, "Flag", FlagMesh(), {0, 0, kYardEnd - 5});
    AddPad(level, "FinishPad", {0, 0, kYardEnd - 5}, {8, 6}, palette::progress);
    Node* zone = level.scene().CreateNode("Completed", &level);
    zone->setPosition({0, 0, kYardEnd - 5});
    zone->setTag(NameManager::Completed);
    AddBox(*zone, {8, 4, 6}, {0, 2, 0}, true, layers::Zone);
}

} // namespace

Node* BuildFirstLevel(engine::Scene& scene) {
    Node* level = scene.CreateNode("Level1");
    const float yard1 = kWaterNear - kYardBack, yard2 = kYardEnd - kWaterFar;
    AddGround(*level, "Ground", {0, 0, (kYardBack + kWaterNear) * 0.5f}, {2 * kHalfWidth, yard1});
    AddGround(*level, "FarGround", {0, 0, (kWaterFar + kYardEnd) * 0.5f}, {2 * kHalfWidth, yard2});
    AddMesh(*level, "Water", WaterMesh({120, kWaterFar - kWaterNear}), {0, -0.6f, (kWaterNear + kWaterFar) * 0.5f});
    Node* bridge = AddMesh(*level, "Bridge", BridgeMesh(kWaterFar - kWaterNear + 1, 2 * kBridgeHalfWidth),
                           {0, 0, (kWaterNear + kWaterFar) * 0.5f});
    bridge->setTag(NameManager::Ground);
    AddBox(*bridge, {2 * kBridgeHalfWidth, 1, kWaterFar - kWaterNear + 1}, {0, -0.5f, 0}, false, layers::Ground);
    AddPad(*level, "StartPad", {0, 0, 0}, {8, 8}, palette::asphalt);
    AddPad(*level, "Road", {0, 0, 24}, {6, 32}, palette::asphalt.Shade(1.12f));
    AddMachinery(*level);
    AddFences(*level);
    AddCameraZone(*level);
    AddFinish(*level);

    Node* targets = scene.CreateNode("Targets", level);
    AddTargets(*targets, 0, 30, 10.0f, 40.0f, 6);
    AddTargets(*targets, 30, 6, 60.0f, 68.0f, 3);
    Node* cars = scene.CreateNode("Cars", level);
    auto* init = level->AddComponent<LevelInit>();
    init->targetParent = targets;
    init->carCollect = cars;
    return level;
}

} // namespace content
