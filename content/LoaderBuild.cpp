#include "content/LoaderBuild.h"
#include "content/UpgradeLook.h"

#include "content/Layers.h"
#include "content/MachineBuild.h"
#include "content/Palette.h"
#include "content/WorldParts.h"

#include "foundation/NameManager.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/input/Joystick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "vehicle/CarUserControl.h"
#include "vehicle/LoadCarManager.h"
#include "vehicle/MoveLimit.h"
#include "vehicle/PlayerController.h"
#include "vehicle/SetWheel.h"
#include "vehicle/SpinWheel.h"

#include <span>
#include <vector>

using engine::Node;
using engine::Vector3;

namespace content {
namespace {

constexpr int kWheelSets = 5;

// Car slots: a grid of kAcross by kAlong filling the bed between its side walls, from its back wall
// to the cab, the bottom layer resting on the bed floor (the stack's layers are 1 apart). The
// stack reads a marker's point through the marker's own placement, so a marker at p marks the
// slot 2p; the markers sit at half the slots.
constexpr float kBedHalfWidth = 1.08f, kBedBack = -2.03f, kBedFront = 0.15f, kBedFloor = 1.33f;
constexpr int kAcross = 4, kAlong = 4;
const std::vector<Vector3>& CarSlots() {
    static const std::vector<Vector3> slots = [] {
        std::vector<Vector3> out;
        const float across = 2 * kBedHalfWidth / kAcross, along = (kBedFront - kBedBack) / kAlong;
        for (int row = 0; row < kAlong; ++row)
            for (int column = 0; column < kAcross; ++column)
                out.push_back(Vector3{-kBedHalfWidth + across * (static_cast<float>(column) + 0.5f),
                                      kBedFloor + 0.5f,
                                      kBedFront - along * (static_cast<float>(row) + 0.5f)} *
                              0.5f);
        return out;
    }();
    return slots;
}
// Part-slot markers: a row along the cab's back.
const Vector3 kPartSlots[] = {{-0.6f, 2.7f, 0.4f}, {0.0f, 2.7f, 0.4f}, {0.6f, 2.7f, 0.4f}};

void AddMarkers(Node& parent, const char* name, std::span<const Vector3> points) {
    Node* holder = parent.scene().CreateNode(name, &parent);
    int i = 0;
    for (Vector3 p : points) {
        Node* m = parent.scene().CreateNode(std::string(name) + std::to_string(i++), holder);
        m->setLocalPosition(p);
    }
}

// One set of four wheels; heavier sets have bigger wheels.
void AddWheelSet(Node& holder, int set, Node& player) {
    engine::Scene& scene = holder.scene();
    Node* wheels = scene.CreateNode("wheels" + std::to_string(set), &holder);
    const float radius = LoaderWheelRadius(set);
    const MeshPtr mesh = LoaderWheelMesh(radius, 0.45f + 0.03f * static_cast<float>(set));
    int i = 0;
    for (const WheelSpot& spot : LoaderWheelSpots()) {
        Node* wheel =
            AddMesh(*wheels, "wheel" + std::to_string(i++), mesh, spot.position + Vector3{0, radius, 0});
        // The wheel feels cars under it through its own little trigger.
        wheel->setLayer(layers::Wheel);
        wheel->AddComponent<engine::SphereCollider>(
            engine::SphereCollider::Def{.radius = radius, .isTrigger = true});
        auto* spin = wheel->AddComponent<SpinWheel>();
        spin->player = &player;
    }
}

} // namespace

Node* BuildLoader(engine::Scene& scene, Vector3 position, engine::Joystick* joystick) {
    Node* player = scene.CreateNode(NameManager::Player);
    player->setTag(NameManager::Player);
    player->setPosition(position);
    // The loader's trigger: it meets cars, pieces, zones and walls. Its top stays below the
    // lowest cargo layer, so a piece landing in its slot never touches it again.
    AddBox(*player, {2.7f, 1.2f, 5.6f}, {0, 0.7f, 0.4f}, true, layers::Player);
    player->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.mass = 20.0f});

    Node* body = AddMesh(*player, "Body", LoaderBodyMesh());
    AddBox(*body, {2.3f, 1.1f, 4.4f}, {0, 0.55f, 0.2f}, false, layers::PlayerBody);

    Node* wheelHolder = scene.CreateNode("Wheels", player);
    for (int set = 0; set < kWheelSets; ++set) AddWheelSet(*wheelHolder, set, *player);
    // Axle guards stay on whatever wheels are fitted.
    Node* guards = scene.CreateNode("wheel__X", wheelHolder);
    for (float z : {1.25f, -1.3f})
        AddMesh(*guards, "guard",
                [] {
                    engine::MeshBuilder b;
                    return b.Add(engine::Shapes::Box({2.9f, 0.12f, 0.9f}, palette::loaderTrim))
                        .BuildShared("guard");
                }(),
                {0, 1.28f, z});
    wheelHolder->AddComponent<SetWheel>();

    AddMarkers(*player, "LoadDebris", CarSlots());
    AddMarkers(*player, "LoadPart", kPartSlots);
    Node* start = scene.CreateNode(NameManager::ObjLoadStartPos, player);
    start->setLocalPosition({0, 1.75f, -1.0f});
    Node* ctrl = scene.CreateNode(NameManager::ObjCtrlPos, player);
    ctrl->setLocalPosition({0, 3.0f, 0});

    auto* cargo = player->AddComponent<LoadCarManager>();
    cargo->loadDebrisTrans = player->Find("LoadDebris");
    cargo->loadPartTrans = player->Find("LoadPart");
    cargo->shaderFlash = engine::ShaderKind::Flash;
    cargo->originShader = engine::ShaderKind::Lit;

    auto* driver = player->AddComponent<PlayerController>();
    driver->joystick = joystick;
    // The loader's whole footprint, bucket and wheels included, and a skin round it: walls keep
    // the footprint out and stop only a loader heading into them, so one met at a slant is slid
    // along and one turned away from is left at once.
    Node* bumper = scene.CreateNode("Bumper", player);
    auto* limit = bumper->AddComponent<MoveLimit>();
    limit->vehicle = player;
    const float skin = limit->skin;
    AddBox(*bumper, {3.0f + 2 * skin, 1.2f, 5.65f + 2 * skin}, {0, 0.8f, 0.575f}, true, layers::Bumper);
    player->AddComponent<CarUserControl>();
    EquipLoader(*player);
    AddUpgradeLook(*player);
    return player;
}

} // namespace content
