#include "content/Level.h"

#include "content/Layers.h"
#include "content/LevelFile.h"
#include "content/MachineBuild.h"
#include "content/Palette.h"
#include "content/Surroundings.h"
#include "content/WorldParts.h"

#include "economy/CarDelivery.h"
#include "economy/CarWorth.h"
#include "foundation/LevelGoal.h"
#include "foundation/LevelInit.h"
#include "foundation/LevelMap.h"
#include "foundation/NameManager.h"
#include "platform/graphics/VirtualCamera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/BridgeGate.h"
#include "vehicle/CarPortal.h"
#include "vehicle/CreateBridge.h"
#include "vehicle/FenceWall.h"
#include "vehicle/FerryLanding.h"
#include "vehicle/FloorController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using engine::Node;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace content {
namespace {

// A level is created this far below its place and glides up into it.
constexpr float kArrivalDepth = -12.0f;
constexpr float kStartPad = 8.0f;
// A bridge's purchase zone is this deep, on the near bank in front of the deck.
constexpr float kZoneDepth = 5.0f;

Vector3 At(Vector2 xz, float y = 0) {
    return {xz.x, y, xz.y};
}

void AddGround(Node& level, const std::string& name, Vector3 center, Vector2 size) {
    Node* g = AddMesh(level, name, GroundMesh(size), center);
    g->setTag(NameManager::Ground);
    AddBox(*g, {size.x, 1.0f, size.y}, {0, -0.5f, 0}, false, layers::Ground);
}

// The fence one sees; the walls that stop the loader are raised along the same lines.
void AddFenceLook(Node& level, Vector3 a, Vector3 b) {
    const Vector3 d = b - a;
    AddMesh(level, "Fence", FenceMesh(d.magnitude()), (a + b) * 0.5f, Quaternion::LookRotation(d));
}

// Invisible walls along a path of at least three points, raised while the level is built.
void AddFenceWall(Node& level, const std::string& name, const std::vector<Vector3>& points, bool closed,
                  bool visible) {
    engine::Scene& scene = level.scene();
    Node* holder = scene.CreateNode(name, &level);
    Node* path = scene.CreateNode("Path", holder);
    char label[2] = {'A', 0};
    for (Vector3 p : points) {
        scene.CreateNode(label, path)->setLocalPosition(p);
        ++label[0];
    }
    auto* fence = holder->AddComponent<FenceWall>();
    fence->PathParent = path;
    fence->IsClose = closed;
    fence->Size = {1.0f, 3.0f};
    fence->CreateFenceWall();
    // Tagged as walls so the loader stops at them rather than pushing on through.
    for (Node* wall : holder->Find(FenceWall::kContainer)->children()) wall->setTag(NameManager::Wall);
    if (!visible) return;
    for (std::size_t i = 1; i < points.size(); ++i) AddFenceLook(level, points[i - 1], points[i]);
    if (closed) AddFenceLook(level, points.back(), points.front());
}

// The bridge, hidden until paid for, its purchase zone on the near bank, the gate that holds the
// loader back meanwhile, and the rails along its sides.
Node* AddBridge(Node& level, const LevelBridge& b) {
    engine::Scene& scene = level.scene();
    const float span = b.farZ - b.nearZ, half = b.width * 0.5f;
    Node* bridge =
        AddMesh(level, "Bridge", BridgeMesh(span + 1, b.width), {b.x, 0, (b.nearZ + b.farZ) * 0.5f});
    bridge->setTag(NameManager::Ground);
    AddBox(*bridge, {b.width, 1, span + 1}, {0, -0.5f, 0}, false, layers::Ground);

    Node* gate = scene.CreateNode("BridgeGate", &level);
    gate->setPosition({b.x, 0, b.nearZ + 0.5f});
    AddBox(*gate, {b.width, 3, 1}, {0, 1.5f, 0}, false, layers::Wall);
    gate->setTag(NameManager::Wall);

    const Vector3 zoneAt{b.x, 0, b.nearZ - kZoneDepth * 0.5f};
    Node* zone = scene.CreateNode(b.zone, &level);
    zone->setPosition(zoneAt);
    AddBox(*zone, {b.width, 4, kZoneDepth}, {0, 2, 0}, true, layers::Zone);
    AddPad(level, "BridgePad", zoneAt, {b.width, kZoneDepth}, palette::accent.Shade(0.8f));
    Node* labelAt = scene.CreateNode("UIPos", zone);
    labelAt->setLocalPosition(b.label);
    auto* site = zone->AddComponent<CreateBridge>();
    site->bridge = bridge;
    site->UIPos = labelAt;
    site->count = b.price;
    auto* keeper = zone->AddComponent<BridgeGate>();
    keeper->site = site;
    keeper->gate = gate;

    const float mid = (b.nearZ + b.farZ) * 0.5f;
    AddFenceWall(level, "LeftRail", {{b.x - half, 0, b.nearZ}, {b.x - half, 0, mid}, {b.x - half, 0, b.farZ}},
                 false, true);
    AddFenceWall(level, "RightRail",
                 {{b.x + half, 0, b.nearZ}, {b.x + half, 0, mid}, {b.x + half, 0, b.farZ}}, false, true);
    return bridge;
}

// A scene-wide node by name, woken or not.
Node* FindAnywhere(engine::Scene& scene, const std::string& name) {
    for (Node* root : scene.roots()) {
        if (root->name() == name) return root;
        if (Node* found = root->Find(name)) return found;
    }
    return nullptr;
}

// A raft that carries the loader across the water, for free.
LevelMap::Ferry AddFerry(Node& level, const LevelFerry& f) {
    engine::Scene& scene = level.scene();
    const float half = f.size * 0.5f;
    const Vector3 home{f.x, 0, f.nearZ + half}, away{f.x, 0, f.farZ - half};
    Node* stops = scene.CreateNode("FerryStops", &level);
    Node* destination = scene.CreateNode("FarBank", stops);
    destination->setLocalPosition(away);
    Node* start = scene.CreateNode("NearBank", stops);
    start->setLocalPosition(home);

    Node* ferry = scene.CreateNode(f.name, &level);
    ferry->setLocalPosition(home);
    // The deck carries its own body, so the raft pushes what it meets and its contacts stay its own.
    Node* deck = AddMesh(*ferry, "Deck", BridgeMesh(f.size, f.size));
    deck->setTag(NameManager::Ground);
    deck->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.useGravity = false, .isKinematic = true});
    AddBox(*deck, {f.size, 1, f.size}, {0, -0.5f, 0}, false, layers::Ground);
    AddBox(*ferry, {f.size, 3, f.size}, {0, 1.5f, 0}, true, layers::Zone);
    // The raft's own view, out of play beside the loader's camera, which keeps its zones' views.
    Node* rig = scene.CreateNode("FerryCam", ferry);
    rig->setLocalPosition({0, 14, -10});
    auto* view = rig->AddComponent<engine::VirtualCamera>();
    view->setPriority(0);

    auto* portal = ferry->AddComponent<CarPortal>();
    portal->player = FindAnywhere(scene, NameManager::Player);
    portal->joystickObject = FindAnywhere(scene, NameManager::PlayerJoystick);
    portal->boundary.emplace_back(ferry->GetComponent<engine::BoxCollider>());
    portal->targets.emplace_back(destination);
    portal->targets.emplace_back(start);
    portal->cmCamera = view;
    for (Node* bank : {start, destination}) {
        Node* gate = scene.CreateNode(bank->name() + "Gate", stops);
        gate->setLocalPosition({f.x, 0, bank == start ? f.nearZ : f.farZ});
        gate->setTag(NameManager::Wall);
        AddBox(*gate, {f.size, 3, 1}, {0, 1.5f, 0}, false, layers::Wall);
        auto* landing = bank->AddComponent<FerryLanding>();
        landing->ferry = ferry;
        landing->player = portal->player;
        landing->stop = bank;
        landing->gate = gate;
    }
    // Rails along the raft's lane, just clear of its deck: nobody drives off its sides into the water.
    const float railX = half + 0.5f, mid = (f.nearZ + f.farZ) * 0.5f;
    for (float side : {-1.0f, 1.0f})
        AddFenceWall(
            level, side < 0 ? "FerryLeftRail" : "FerryRightRail",
            {{f.x + side * railX, 0, f.nearZ}, {f.x + side * railX, 0, mid}, {f.x + side * railX, 0, f.farZ}},
            false, true);
    // Boarded as soon as the loader is on the deck, wherever it drove on: it stops there (the
    // joystick is away for the ride) instead of driving on off the far edge.
    portal->dis = half - 0.5f;
    portal->minFieldView = 55.0f;
    portal->maxFieldView = 65.0f;
    LevelMap::Ferry plan;
    plan.raft = ferry;
    plan.stops[0] = start;
    plan.stops[1] = destination;
    return plan;
}

// Spawn targets lie flat under one parent: every active node below it becomes a car.
void AddTargets(Node& parent, const LevelData& l) {
    engine::Scene& scene = parent.scene();
    // Which side of each bridge every spot lies on: reached from the start with that bridge
    // closed, every other one open and every raft usable.
    std::vector<WalkMap> sides(std::min<std::size_t>(l.bridges.size(), WalkMap::kMaxBridges));
    for (std::size_t k = 0; k < sides.size(); ++k) {
        FillWalkMap(l, sides[k]);
        WalkMap::Passage without;
        without.openBridges = ~(std::uint32_t{1} << k);
        sides[k].Flood({0, 0}, without);
    }
    int id = 0;
    for (std::size_t g = 0; g < l.cars.size(); ++g) {
        const LevelCarGroup& group = l.cars[g];
        for (const LevelCarGroup::Spot& spot : CarSpots(group, static_cast<int>(g))) {
            Node* t = scene.CreateNode("Target" + std::to_string(id++), &parent);
            t->setPosition(At(spot.at));
            t->setRotation(Quaternion::Euler(0, spot.yaw, 0));
            t->setTag(group.kind);
            auto* worth = t->AddComponent<CarWorth>();
            worth->coinCount = group.coinCount;
            worth->partCount = group.partCount;
            worth->maxAmount = group.maxAmount;
            for (std::size_t k = 0; k < sides.size(); ++k)
                if (sides[k].Reached(spot.at, 1.5f)) worth->nearOf |= std::uint32_t{1} << k;
        }
    }
}

void AddCameraZone(Node& level, const LevelArea& a) {
    // In the zone the camera widens, so the player sees the buildings round the loader.
    Node* zone = level.scene().CreateNode(a.name.empty() ? "WideView" : a.name, &level);
    zone->setPosition(At(a.center));
    AddBox(*zone, {a.size.x, 4, a.size.y}, {0, 2, 0}, true, layers::Zone);
    zone->AddComponent<FloorController>();
}

void AddFinish(Node& level, const LevelArea& a, Node& cars) {
    AddMesh(level, "Flag", FlagMesh(), At(a.center));
    AddPad(level, "FinishPad", At(a.center), a.size, palette::progress);
    Node* zone = level.scene().CreateNode("Completed", &level);
    zone->setPosition(At(a.center));
    zone->setTag(NameManager::Completed);
    AddBox(*zone, {a.size.x, 4, a.size.y}, {0, 2, 0}, true, layers::Zone);
    zone->AddComponent<LevelGoal>()->cars = &cars;
}

void BuildLevel(Node& level, const std::shared_ptr<const LevelData>& data) {
    const LevelData& l = *data;
    engine::Scene& scene = level.scene();
    AddSurroundings(level, l);
    for (std::size_t i = 0; i < l.grounds.size(); ++i) {
        const LevelArea& g = l.grounds[i];
        AddGround(level, g.name.empty() ? "Ground" + std::to_string(i) : g.name, At(g.center), g.size);
    }
    for (const LevelArea& w : l.waters) AddMesh(level, "Water", WaterMesh(w.size), At(w.center, -0.6f));
    AddPad(level, "StartPad", {0, 0, 0}, {kStartPad, kStartPad}, palette::asphalt);
    for (const LevelArea& r : l.roads)
        AddPad(level, "Road", At(r.center), r.size, palette::asphalt.Shade(1.12f));
    AddMachinery(level, l);
    for (const LevelFence& f : l.fences) {
        std::vector<Vector3> points;
        for (Vector2 p : f.points) points.push_back(At(p));
        AddFenceWall(level, f.name, points, f.closed, f.visible);
    }
    auto* plan = level.AddComponent<LevelMap>();
    auto* delivery = level.AddComponent<CarDelivery>();
    for (const LevelBridge& b : l.bridges) {
        Node* bridge = AddBridge(level, b);
        plan->bridges.emplace_back(bridge);
        // Kept in the level file's order, which numbers the spots' sides.
        const Node* zone = level.Find(b.zone);
        delivery->bridges.emplace_back(zone ? zone->GetComponent<CreateBridge>() : nullptr);
    }
    for (const LevelFerry& f : l.ferries) plan->ferries.push_back(AddFerry(level, f));
    plan->fill = [data](WalkMap& map) { FillWalkMap(*data, map); };
    for (const LevelArea& c : l.cameraZones) AddCameraZone(level, c);

    Node* targets = scene.CreateNode("Targets", &level);
    AddTargets(*targets, l);
    Node* cars = scene.CreateNode("Cars", &level);
    AddFinish(level, l.finish, *cars);
    auto* init = level.AddComponent<LevelInit>();
    init->targetParent = targets;
    init->carCollect = cars;
    init->onSpawned = &CarWorth::Apply;
    delivery->spawner = init;
    delivery->player = FindAnywhere(scene, NameManager::Player);
}

} // namespace

engine::Template LevelTemplate(std::shared_ptr<const LevelData> data) {
    const std::string name = data->name;
    return engine::Template(name, [data = std::move(data)](Node& root) {
        // Laid out where it will come to rest, then lowered.
        BuildLevel(root, data);
        root.setLocalPosition(root.localPosition() + Vector3{0, kArrivalDepth, 0});
    });
}

std::vector<engine::Template> LevelTemplates(const LevelSet& set) {
    std::vector<engine::Template> levels;
    for (const auto& data : set) levels.push_back(LevelTemplate(data));
    return levels;
}

Node* BuildFirstLevel(engine::Scene& scene, const engine::Template& first) {
    Node* parent = scene.CreateNode("[Levels]");
    Node* level = scene.Instantiate(first, parent);
    // The first level is in place when the game starts; only later levels glide in.
    level->setLocalPosition({0, 0, 0});
    return level;
}

} // namespace content
