#include "content/Build.h"
#include "content/Layers.h"
#include "content/LevelFile.h"
#include "content/Palette.h"

#include "economy/IronCollect.h"
#include "economy/MeshChange.h"
#include "economy/PartFactory.h"
#include "economy/RecycleFactory.h"
#include "foundation/DataManager.h"
#include "foundation/LevelInit.h"
#include "foundation/LevelManager.h"
#include "foundation/LevelMap.h"
#include "foundation/NameManager.h"
#include "platform/core/Time.h"
#include "platform/graphics/VirtualCamera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/CarPortal.h"
#include "vehicle/CreateBridge.h"
#include "vehicle/FenceWall.h"
#include "vehicle/FloorController.h"
#include "vehicle/LoadCarManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using engine::Node;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// Keeps a closed bridge's opening shut: the gate stands while the bridge is hidden, so the loader
// waits in the purchase zone instead of driving into the water. The price tag lives on the world
// canvas, outside the level, so this also carries it along when the level moves and puts it away
// with the level.
class BridgeGate : public engine::Component {
    ENGINE_COMPONENT(BridgeGate)
public:
    engine::Ref<CreateBridge> site;
    engine::Ref<Node> gate;

    void Update() override {
        const CreateBridge* s = site.get();
        Node* g = gate.get();
        if (!s || !g) return;
        const Node* b = s->bridge.get();
        const bool open = b && b->activeSelf();
        if (g->activeSelf() == open) g->SetActive(!open);
        Node* tag = s->cost.get();
        const Node* at = s->UIPos.get();
        if (tag && at && tag->activeSelf()) tag->setPosition(node().TransformPoint(at->localPosition()));
    }
    void OnDisable() override {
        const CreateBridge* s = site.get();
        if (Node* tag = s ? s->cost.get() : nullptr) tag->SetActive(false);
    }
};

// The level is won when the loader reaches the finish with every car of the level crushed.
// Crushed cars stay under the container, switched off, so it is their state that counts.
class LevelGoal : public engine::Component {
    ENGINE_COMPONENT(LevelGoal)
public:
    engine::Ref<Node> cars;

    void OnTriggerEnter(engine::Collider& other) override {
        if (!other.node().CompareTag(NameManager::Player)) return;
        if (const Node* container = cars.get())
            for (const Node* car : container->children())
                if (car->activeSelf()) return;
        LevelManager::LevelCompleted();
    }
};

// Shuts the ferry's landing on a bank while the raft is away from it and the loader is not
// aboard, so the loader cannot drive off the bank into the water.
class FerryLanding : public engine::Component {
    ENGINE_COMPONENT(FerryLanding)
public:
    engine::Ref<Node> ferry;
    engine::Ref<Node> player;
    engine::Ref<Node> stop;
    engine::Ref<Node> gate;

    void Update() override {
        const Node* f = ferry.get();
        const Node* s = stop.get();
        Node* g = gate.get();
        if (!f || !s || !g) return;
        const Node* p = player.get();
        const bool docked = engine::Vector3::Distance(f->position(), s->position()) < 0.05f;
        const bool shut = !docked && !(p && p->parent() == f);
        if (g->activeSelf() != shut) g->SetActive(shut);
    }
};

// What a car of this spawn target is worth in this level: the level sets it on each car it
// spawns, since the pools hand out cars of one kind to every level.
class CarWorth : public engine::Component {
    ENGINE_COMPONENT(CarWorth)
public:
    std::int32_t coinCount = 0;
    std::int32_t partCount = 0;
    std::int32_t maxAmount = 100;
    // Bit k: the spot lies on the loader's side of bridge k, reached without crossing it.
    std::uint32_t nearOf = 0;

    static void Apply(Node& car, const Node& target) {
        const CarWorth* worth = target.GetComponent<CarWorth>();
        auto* crush = car.GetComponent<MeshChange>();
        if (!worth || !crush) return;
        crush->coinCount = worth->coinCount;
        crush->partCount = worth->partCount;
        crush->maxAmount = worth->maxAmount;
    }
};

// Cars do not come back, so a player who spent the money on upgrades and crushed every car this
// side of a closed bridge could never pay for it, and the yard could never be won. When that
// happens, and what the player still holds would not pay the rest of the price either, a fresh
// delivery of the level's own cars is set down at the level's car spots on this side, through the
// level's spawner (so they are worth what the level's cars are worth). They are cars of the level
// like any other: the finish waits for them too, which keeps "every car crushed" true to what the
// player sees standing in the yard.
class CarDelivery : public engine::Component {
    ENGINE_COMPONENT(CarDelivery)
public:
    engine::Ref<LevelInit> spawner;
    engine::Ref<Node> player;
    // Bridge k's purchase zone; its spots carry bit k in CarWorth::nearOf.
    std::vector<engine::Ref<CreateBridge>> bridges;
    // Cars set down per delivery.
    static constexpr int kDelivery = 6;
    // How long the yard must have stood stuck before cars are delivered: coins, iron and parts in
    // flight reach the record within that time.
    static constexpr float kSettleSeconds = 3.0f;
    // No car is set down this close to the loader.
    static constexpr float kClearOfLoader = 4.0f;

    // Money and what the player's stock would still turn into: every unit of the recycler's or the
    // part factory's stock, every iron and part held or waiting at the factories ends as a coin at
    // the sell point. The loader's cargo is not counted: while it carries any, nothing is delivered.
    std::int64_t Means() const {
        const GameData* record = DataManager::gameData.get();
        if (!record) return 0;
        std::int64_t means =
            std::int64_t{record->money} + std::max(record->iron, 0) + std::max(record->part, 0);
        if (record->RecycleData) means += std::max(record->RecycleData->CurrentCapacity, 0);
        if (record->FactoryData) means += std::max(record->FactoryData->CurrentCapacity, 0);
        means += Waiting(factories_[0].get()) + Waiting(factories_[1].get());
        return means;
    }

    void Start() override {
        if (auto* f = node().GetComponentInChildren<RecycleFactory>(true)) factories_[0] = &f->node();
        if (auto* f = node().GetComponentInChildren<PartFactory>(true)) factories_[1] = &f->node();
    }

    void Update() override {
        check_ -= engine::Time::deltaTime();
        if (check_ > 0) return;
        check_ = kCheckSeconds;
        const int stuck = StuckBridge();
        if (stuck < 0) {
            stuckFor_ = 0;
            return;
        }
        stuckFor_ += kCheckSeconds;
        if (stuckFor_ < kSettleSeconds) return;
        stuckFor_ = 0;
        Deliver(std::uint32_t{1} << stuck);
    }

private:
    static constexpr float kCheckSeconds = 0.5f;

    static int Waiting(const Node* factory) {
        if (!factory || factory->childCount() < 1) return 0;
        int n = 0;
        for (const Node* piece : factory->GetChild(0)->children())
            if (piece->activeSelf() && piece->GetComponent<IronCollect>()) ++n;
        return n;
    }

    // A closed bridge the player can neither pay for nor earn the rest of, with no car left to
    // crush on this side of it; -1 when there is none.
    int StuckBridge() const {
        const LevelInit* init = spawner.get();
        const GameData* record = DataManager::gameData.get();
        if (!init || init->isCreate || !record || !record->Bridge || LoadCarManager::carCount > 0 ||
            LevelManager::loading)
            return -1;
        for (std::size_t k = 0; k < std::min<std::size_t>(bridges.size(), WalkMap::kMaxBridges); ++k) {
            const CreateBridge* site = bridges[k].get();
            const Node* deck = site ? site->bridge.get() : nullptr;
            if (!deck || deck->activeSelf()) continue;
            const std::string& key = site->node().name();
            if (!record->Bridge->contains(key) || Means() >= record->Bridge->at(key)) continue;
            if (!CarsStanding(std::uint32_t{1} << k)) return static_cast<int>(k);
        }
        return -1;
    }

    // Whether an uncrushed car stands on `side`. A car is placed by the level's spot nearest to it:
    // it cannot cross a closed bridge, and pushed about it stays nearest a spot of its own bank.
    bool CarsStanding(std::uint32_t side) const {
        const LevelInit* init = spawner.get();
        const Node* cars = init ? init->carCollect.get() : nullptr;
        const Node* spots = init ? init->targetParent.get() : nullptr;
        if (!cars || !spots) return false;
        for (const Node* car : cars->children()) {
            if (!car->activeSelf()) continue;
            const Node* nearest = nullptr;
            float best = std::numeric_limits<float>::max();
            for (const Node* spot : spots->children()) {
                const float d = (spot->position() - car->position()).sqrMagnitude();
                if (d < best) best = d, nearest = spot;
            }
            const CarWorth* worth = nearest ? nearest->GetComponent<CarWorth>() : nullptr;
            if (worth && (worth->nearOf & side)) return true;
        }
        return false;
    }

    // Hands the spawner up to kDelivery spots on `side`, taking the spots in turn from one
    // delivery to the next and none under the loader.
    void Deliver(std::uint32_t side) {
        LevelInit* init = spawner.get();
        const Node* spots = init ? init->targetParent.get() : nullptr;
        if (!spots || spots->childCount() < 1) return;
        const Node* p = player.get();
        const int n = spots->childCount();
        int given = 0;
        for (int tried = 0; tried < n && given < kDelivery; ++tried) {
            cursor_ = (cursor_ + 1) % n;
            Node* spot = spots->GetChild(cursor_);
            const CarWorth* worth = spot->GetComponent<CarWorth>();
            if (!worth || !(worth->nearOf & side)) continue;
            if (p && Vector3::Distance(Flat(p->position()), Flat(spot->position())) < kClearOfLoader)
                continue;
            init->targets.emplace_back(spot);
            ++given;
        }
        if (given == 0) return;
        init->isCreate = true;
    }

    static Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

    engine::Ref<Node> factories_[2];
    float check_ = 0;
    float stuckFor_ = 0;
    int cursor_ = -1;
};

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

std::vector<engine::Template> LevelTemplates(const LevelSet& set) {
    std::vector<engine::Template> levels;
    for (const auto& data : set)
        levels.emplace_back(data->name, [data](Node& root) {
            // Laid out where it will come to rest, then lowered.
            BuildLevel(root, data);
            root.setLocalPosition(root.localPosition() + Vector3{0, kArrivalDepth, 0});
        });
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
