#include "content/Build.h"
#include "content/Layers.h"
#include "content/Palette.h"

#include "foundation/NameManager.h"

using engine::Node;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace content {
namespace {

void AddPad(Node& level, const char* name, Vector3 center, Vector2 size, engine::Color color) {
    AddMesh(level, name, PadMesh(size, color), center);
}

// A building: its model, and a solid box that stops the loader.
Node* AddBuilding(Node& level, const char* name, const MeshPtr& mesh, Vector3 at, float yaw) {
    Node* b = AddMesh(level, name, mesh, at, Quaternion::Euler(0, yaw, 0));
    b->setTag(NameManager::Wall);
    const engine::Bounds box = mesh->bounds();
    AddBox(*b, box.size(), box.center, false, layers::Wall);
    return b;
}

} // namespace

void AddMachinery(Node& level) {
    // The machinery waits beside the start: recycler and iron factory on the left, part factory
    // and sell point on the right, the upgrade pad behind. Their zones come with their systems.
    AddBuilding(level, "Recycler", RecyclerMesh(), {-18.0f, 0, 3.0f}, 90);
    AddPad(level, "RecyclePad", {-11.5f, 0, 3.0f}, {7, 7}, palette::asphalt);
    AddBuilding(level, "IronFactory", IronFactoryMesh(), {-18.5f, 0, -8.5f}, 90);
    AddPad(level, "IronPad", {-12.0f, 0, -8.5f}, {6, 5}, palette::asphalt);
    AddBuilding(level, "PartFactory", PartFactoryMesh(), {18.5f, 0, 3.0f}, -90);
    AddPad(level, "PartPad", {12.0f, 0, 3.0f}, {6, 6}, palette::asphalt);
    AddBuilding(level, "SellShop", SellPointMesh(), {18.5f, 0, -8.5f}, -90);
    AddPad(level, "SellPad", {13.0f, 0, -8.5f}, {5, 5}, palette::asphalt);
    AddPad(level, "UpgradePad", {0, 0, -10.5f}, {6, 4}, palette::accent);
}

void EquipLoader(Node& /*player*/) {}

} // namespace content
