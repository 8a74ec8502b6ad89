#include "content/Level.h"

#include "content/Layers.h"
#include "content/LevelFile.h"
#include "content/MachineBuild.h"
#include "content/MadeYards.h"
#include "content/Palette.h"
#include "content/Surroundings.h"
#include "content/WorldParts.h"

#include "economy/CarDelivery.h"
#include "economy/CarWorth.h"
#include "foundation/LevelGoal.h"
#include "foundation/LevelInit.h"
#include "foundation/LevelMap.h"
#include "foundation/NameManager.h"
#include "platform/core/Log.h"
#include "platform/graphics/VirtualCamera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "ui/GoalGuide.h"
#include "vehicle/BridgeGate.h"
#include "vehicle/CarPortal.h"
#include "vehicle/CreateBridge.h"
#include "vehicle/FenceWall.h"
#include "vehicle/FerryLanding.h"
#include "vehicle/FloorController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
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

// The fence one sees along each segment of a path, in order.
std::vector<std::pair<Vector3, Vector3>> FenceLooks(const std::vector<Vector3>& points, bool closed) {
    std::vector<std::pair<Vector3, Vector3>> looks;
    for (std::size_t i = 1; i < points.size(); ++i) looks.emplace_back(points[i - 1], points[i]);
    if (closed) looks.emplace_back(points.back(), points.front());
    return looks;
}

// Invisible walls along a path of at least three points, raised while the level is built; the
// looks too when `visible`.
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
    for (const auto& [a, b] : FenceLooks(points, closed)) AddFenceLook(level, a, b);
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
        // Just off the deck's far end as it lies docked at this bank, over the water.
        Node* back = scene.CreateNode(bank->name() + "Back", stops);
        back->setLocalPosition({f.x, 0, bank == start ? f.nearZ + f.size + 0.5f : f.farZ - f.size - 0.5f});
        back->setTag(NameManager::Wall);
        AddBox(*back, {f.size, 3, 1}, {0, 1.5f, 0}, false, layers::Wall);
        auto* landing = bank->AddComponent<FerryLanding>();
        landing->ferry = ferry;
        landing->player = portal->player;
        landing->stop = bank;
        landing->gate = gate;
        landing->back = back;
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

// Which side of each bridge a spot lies on: reached from the start with that bridge closed, every
// other one open and every raft usable. One map a bridge, each flooded a slice a call.
class BridgeSides {
public:
    explicit BridgeSides(const LevelData& l) : l_(l) {}
    // True once every side is known.
    bool Continue(int cells) {
        const std::size_t count = std::min<std::size_t>(l_.bridges.size(), WalkMap::kMaxBridges);
        if (!filled_) {
            // Every bridge's map is the same layout; only what is let through differs.
            sides_.resize(count);
            if (count > 0) FillWalkMap(l_, sides_.front());
            for (std::size_t k = 1; k < count; ++k) sides_[k] = sides_.front();
            filled_ = true;
            return count == 0;
        }
        if (next_ == count) return true;
        WalkMap& side = sides_[next_];
        if (!begun_) {
            WalkMap::Passage without;
            without.openBridges = ~(std::uint32_t{1} << next_);
            side.BeginFlood({0, 0}, without);
            begun_ = true;
        }
        if (side.ContinueFlood(cells)) {
            begun_ = false;
            ++next_;
        }
        return next_ == count;
    }
    std::uint32_t NearOf(Vector2 at) const {
        std::uint32_t near = 0;
        for (std::size_t k = 0; k < sides_.size(); ++k)
            if (sides_[k].Reached(at, 1.5f)) near |= std::uint32_t{1} << k;
        return near;
    }

private:
    const LevelData& l_;
    std::vector<WalkMap> sides_;
    bool filled_ = false;
    std::size_t next_ = 0;
    bool begun_ = false;
};

// Spawn targets lie flat under one parent: every active node below it becomes a car. Made a group
// of cars a call, from `group`; true once the last group is made.
bool AddTargets(Node& parent, const LevelData& l, const BridgeSides& sides, std::size_t& group, int& id) {
    engine::Scene& scene = parent.scene();
    if (group >= l.cars.size()) return true;
    const LevelCarGroup& g = l.cars[group];
    for (const LevelCarGroup::Spot& spot : CarSpots(g, static_cast<int>(group))) {
        Node* t = scene.CreateNode("Target" + std::to_string(id++), &parent);
        t->setPosition(At(spot.at));
        t->setRotation(Quaternion::Euler(0, spot.yaw, 0));
        t->setTag(g.kind);
        auto* worth = t->AddComponent<CarWorth>();
        worth->coinCount = g.coinCount;
        worth->partCount = g.partCount;
        worth->maxAmount = g.maxAmount;
        worth->nearOf = sides.NearOf(spot.at);
    }
    return ++group >= l.cars.size();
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

// A level laid out a piece a call, always in the same order, so that a copy built over several
// frames is the copy built at once; each piece is a part of the level (a fence, a bridge, a group of
// cars), a slice of a flood or a few shapes of the surroundings.
class LevelBuild {
public:
    LevelBuild(Node& level, std::shared_ptr<const LevelData> data, const HudNodes& hud)
        : level_(level), data_(std::move(data)), hud_(hud), sides_(*data_) {
        const LevelData& layout = *data_;
        Add([this] {
            if (!surroundings_) surroundings_ = std::make_unique<SurroundingsBuild>(level_, *data_);
            if (!surroundings_->Continue()) return false;
            surroundings_.reset();
            return true;
        });
        Add([this] {
            const LevelData& l = *data_;
            for (std::size_t i = 0; i < l.grounds.size(); ++i) {
                const LevelArea& g = l.grounds[i];
                AddGround(level_, g.name.empty() ? "Ground" + std::to_string(i) : g.name, At(g.center),
                          g.size);
            }
            for (const LevelArea& w : l.waters)
                AddMesh(level_, "Water", WaterMesh(w.size), At(w.center, -0.6f));
            AddPad(level_, "StartPad", {0, 0, 0}, {kStartPad, kStartPad}, palette::asphalt);
            for (const LevelArea& r : l.roads)
                AddPad(level_, "Road", At(r.center), r.size, palette::asphalt.Shade(1.12f));
            return true;
        });
        Add([this] {
            AddMachinery(level_, *data_, hud_);
            return true;
        });
        // A long fence is many posts: each segment's look is a piece of its own.
        for (const LevelFence& f : layout.fences) {
            std::vector<Vector3> points;
            for (Vector2 p : f.points) points.push_back(At(p));
            Add([this, &f, points] {
                AddFenceWall(level_, f.name, points, f.closed, false);
                return true;
            });
            if (f.visible)
                for (const auto& look : FenceLooks(points, f.closed))
                    Add([this, look] {
                        AddFenceLook(level_, look.first, look.second);
                        return true;
                    });
        }
        Add([this] {
            plan_ = level_.AddComponent<LevelMap>();
            delivery_ = level_.AddComponent<CarDelivery>();
            return true;
        });
        for (const LevelBridge& b : layout.bridges)
            Add([this, &b] {
                plan_->bridges.emplace_back(AddBridge(level_, b));
                // Kept in the level file's order, which numbers the spots' sides.
                const Node* zone = level_.Find(b.zone);
                delivery_->bridges.emplace_back(zone ? zone->GetComponent<CreateBridge>() : nullptr);
                return true;
            });
        for (const LevelFerry& f : layout.ferries)
            Add([this, &f] {
                plan_->ferries.push_back(AddFerry(level_, f));
                return true;
            });
        Add([this] {
            plan_->fill = [data = data_](WalkMap& map) { FillWalkMap(*data, map); };
            for (const LevelArea& c : data_->cameraZones) AddCameraZone(level_, c);
            targets_ = level_.scene().CreateNode("Targets", &level_);
            return true;
        });
        // Filled now, not in the frame the level arrives, when the guide first asks for it; so are
        // the guide's own copies.
        Add([this] {
            plan_->map();
            return true;
        });
        for (std::size_t made = 1; made <= GoalGuide::kMaps; ++made)
            Add([this, made] {
                GoalGuide::PrepareMaps(*plan_, made);
                return true;
            });
        Add([this] { return sides_.Continue(kBuildFloodCells); });
        Add([this] { return AddTargets(*targets_, *data_, sides_, group_, targetId_); });
        Add([this] {
            engine::Scene& scene = level_.scene();
            Node* cars = scene.CreateNode("Cars", &level_);
            AddFinish(level_, data_->finish, *cars);
            auto* init = level_.AddComponent<LevelInit>();
            init->targetParent = targets_;
            init->carCollect = cars;
            init->onSpawned = &CarWorth::Apply;
            delivery_->spawner = init;
            delivery_->player = FindAnywhere(scene, NameManager::Player);
            // Laid out where it will come to rest, then lowered.
            level_.setLocalPosition(level_.localPosition() + Vector3{0, kArrivalDepth, 0});
            return true;
        });
    }

    // Builds the next piece; true once the level is whole.
    bool Continue() {
        if (next_ < pieces_.size() && pieces_[next_]()) ++next_;
        return next_ == pieces_.size();
    }

private:
    void Add(std::function<bool()> piece) { pieces_.push_back(std::move(piece)); }

    Node& level_;
    std::shared_ptr<const LevelData> data_;
    HudNodes hud_;
    std::vector<std::function<bool()>> pieces_;
    std::size_t next_ = 0;
    std::unique_ptr<SurroundingsBuild> surroundings_;
    LevelMap* plan_ = nullptr;
    CarDelivery* delivery_ = nullptr;
    Node* targets_ = nullptr;
    BridgeSides sides_;
    std::size_t group_ = 0;
    int targetId_ = 0;
};

engine::Template::Job BuildInPieces(Node& root, std::shared_ptr<const LevelData> data, const HudNodes& hud) {
    auto build = std::make_shared<LevelBuild>(root, std::move(data), hud);
    return [build] { return build->Continue(); };
}

} // namespace

engine::Template LevelTemplate(std::shared_ptr<const LevelData> data, const HudNodes& hud) {
    std::string name = data->name;
    return engine::Template::InPieces(std::move(name), [data = std::move(data), hud](Node& root) {
        return BuildInPieces(root, data, hud);
    });
}

engine::Template MadeLevelTemplate(int number, const HudNodes& hud, engine::Template fallback) {
    return engine::Template::InPieces(MadeYardName(number), [number, hud, fallback](Node& root) {
        // The yard is made first, its checks a slice at a time, then built like any other.
        struct Making {
            explicit Making(int n) : yard(n) {}
            YardMaking yard;
            engine::Template::Job build;
        };
        auto making = std::make_shared<Making>(number);
        return engine::Template::Job([making, &root, number, hud, fallback] {
            if (making->build) return making->build();
            if (!making->yard.Continue(kBuildFloodCells)) return false;
            const MadeYard& made = making->yard.made();
            if (made.load.ok()) {
                making->build = BuildInPieces(root, made.load.levels.front(), hud);
                return false;
            }
            // Should one ever fail the loader's checks (the tests make sure none does), the
            // fallback yard is played in its place.
            engine::Log::Error("yard " + std::to_string(number) + " could not be made: " + made.load.error);
            root.setName(fallback.name());
            making->build = fallback.Begin(root);
            return false;
        });
    });
}

std::vector<engine::Template> LevelTemplates(const LevelSet& set, const HudNodes& hud) {
    std::vector<engine::Template> levels;
    for (const auto& data : set) levels.push_back(LevelTemplate(data, hud));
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
