#include "content/Build.h"
#include "content/Layers.h"
#include "content/Palette.h"

#include "foundation/LevelInit.h"
#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "platform/graphics/VirtualCamera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/CarPortal.h"
#include "vehicle/CreateBridge.h"
#include "vehicle/FenceWall.h"
#include "vehicle/FloorController.h"

#include <cmath>
#include <cstdint>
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

namespace content {
namespace {

// One yard: from behind the start to the water, then across it to the finish. Everything a level
// varies is here; what stays the same (the machinery by the start, the start pad) is not.
struct Layout {
    const char* name;
    float halfWidth;
    float waterNear, waterFar, yardEnd;
    // Where the bridge crosses, and its purchase zone's name: the key its price is kept under.
    float bridgeX;
    const char* bridgeKey;
    std::int32_t bridgePrice;
    // Car rows this side of the water and beyond it.
    int nearCars, nearColumns, farCars, farColumns;
    // Picks each target's kind: the kind of target i is kCarKinds[i * kindStep % 3], shifted.
    int kindStep, kindShift;
    // A ferry across the water, at this x (none when 0).
    float ferryX;
};

constexpr float kYardBack = -16.0f;
constexpr float kBridgeHalfWidth = 3.5f;
constexpr float kFerrySize = 5.0f;
// A level is created this far below its place and glides up into it.
constexpr float kArrivalDepth = -12.0f;

constexpr Layout kLayouts[] = {
    // A yard's cars pay about 25 coins through the machinery: each bridge costs what the yard
    // before it brings in, so the player can always buy the way on.
    {"Level1", 22.0f, 44.0f, 52.0f, 80.0f, 0.0f, "Bridge1", 20, 30, 6, 6, 3, 7, 0, -14.0f},
    {"Level2", 24.0f, 50.0f, 58.0f, 88.0f, 9.0f, "Bridge2", 25, 28, 7, 9, 3, 5, 1, 0.0f},
};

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


// The fence one sees; the walls that stop the loader are raised along the same lines.
void AddFenceLook(Node& level, Vector3 a, Vector3 b) {
    const Vector3 d = b - a;
    AddMesh(level, "Fence", FenceMesh(d.magnitude()), (a + b) * 0.5f, Quaternion::LookRotation(d));
}

// Invisible walls along a path of at least three points, raised while the level is built.
void AddFenceWall(Node& level, const std::string& name, const std::vector<Vector3>& points,
                  bool closed = false) {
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
    for (std::size_t i = 1; i < points.size(); ++i) AddFenceLook(level, points[i - 1], points[i]);
}

// The yard's edge: round each half of the yard, open at the bridge and at the ferry.
void AddFences(Node& level, const Layout& l) {
    const float w = l.halfWidth, gapL = l.bridgeX - kBridgeHalfWidth, gapR = l.bridgeX + kBridgeHalfWidth;
    const float wn = l.waterNear, wf = l.waterFar;
    const bool ferry = l.ferryX != 0.0f;
    const float ferryL = l.ferryX - kFerrySize * 0.5f, ferryR = l.ferryX + kFerrySize * 0.5f;
    const float nearLeftEnd = ferry ? ferryL : gapL;
    AddFenceWall(level, "NearFence",
                 {{nearLeftEnd, 0, wn},
                  {-w, 0, wn},
                  {-w, 0, kYardBack},
                  {w, 0, kYardBack},
                  {w, 0, wn},
                  {gapR, 0, wn}});
    AddFenceWall(level, "FarFence",
                 {{gapR, 0, wf},
                  {w, 0, wf},
                  {w, 0, l.yardEnd},
                  {-w, 0, l.yardEnd},
                  {-w, 0, wf},
                  {nearLeftEnd, 0, wf}});
    if (ferry) {
        const float mid = (ferryR + gapL) * 0.5f;
        AddFenceWall(level, "NearFerryFence", {{ferryR, 0, wn}, {mid, 0, wn}, {gapL, 0, wn}});
        AddFenceWall(level, "FarFerryFence", {{ferryR, 0, wf}, {mid, 0, wf}, {gapL, 0, wf}});
    }
    const float mid = (wn + wf) * 0.5f;
    AddFenceWall(level, "LeftRail", {{gapL, 0, wn}, {gapL, 0, mid}, {gapL, 0, wf}});
    AddFenceWall(level, "RightRail", {{gapR, 0, wn}, {gapR, 0, mid}, {gapR, 0, wf}});
}

// The bridge, hidden until paid for, its purchase zone on the near bank and the gate that holds
// the loader back meanwhile.
void AddBridge(Node& level, const Layout& l) {
    engine::Scene& scene = level.scene();
    const float span = l.waterFar - l.waterNear;
    Node* bridge = AddMesh(level, "Bridge", BridgeMesh(span + 1, 2 * kBridgeHalfWidth),
                           {l.bridgeX, 0, (l.waterNear + l.waterFar) * 0.5f});
    bridge->setTag(NameManager::Ground);
    AddBox(*bridge, {2 * kBridgeHalfWidth, 1, span + 1}, {0, -0.5f, 0}, false, layers::Ground);

    Node* gate = scene.CreateNode("BridgeGate", &level);
    gate->setPosition({l.bridgeX, 0, l.waterNear + 0.5f});
    AddBox(*gate, {2 * kBridgeHalfWidth, 3, 1}, {0, 1.5f, 0}, false, layers::Wall);
    gate->setTag(NameManager::Wall);

    Node* zone = scene.CreateNode(l.bridgeKey, &level);
    zone->setPosition({l.bridgeX, 0, l.waterNear - 2.5f});
    AddBox(*zone, {2 * kBridgeHalfWidth, 4, 5}, {0, 2, 0}, true, layers::Zone);
    AddPad(level, "BridgePad", {l.bridgeX, 0, l.waterNear - 2.5f}, {2 * kBridgeHalfWidth, 5},
           palette::accent.Shade(0.8f));
    Node* labelAt = scene.CreateNode("UIPos", zone);
    // Over the water, high enough to clear a loaded loader waiting in the zone.
    labelAt->setLocalPosition({0, 3.6f, 3.5f});
    auto* site = zone->AddComponent<CreateBridge>();
    site->bridge = bridge;
    site->UIPos = labelAt;
    site->count = l.bridgePrice;
    auto* keeper = zone->AddComponent<BridgeGate>();
    keeper->site = site;
    keeper->gate = gate;
}

// A scene-wide node by name, woken or not.
Node* FindAnywhere(engine::Scene& scene, const std::string& name) {
    for (Node* root : scene.roots()) {
        if (root->name() == name) return root;
        if (Node* found = root->Find(name)) return found;
    }
    return nullptr;
}

// A raft that carries the loader across the water beside the bridge, for free.
void AddFerry(Node& level, const Layout& l) {
    engine::Scene& scene = level.scene();
    const float half = kFerrySize * 0.5f;
    const Vector3 home{l.ferryX, 0, l.waterNear + half}, away{l.ferryX, 0, l.waterFar - half};
    Node* stops = scene.CreateNode("FerryStops", &level);
    Node* destination = scene.CreateNode("FarBank", stops);
    destination->setLocalPosition(away);
    Node* start = scene.CreateNode("NearBank", stops);
    start->setLocalPosition(home);

    Node* ferry = scene.CreateNode("Ferry", &level);
    ferry->setLocalPosition(home);
    // The deck carries its own body, so the raft pushes what it meets and its contacts stay its own.
    Node* deck = AddMesh(*ferry, "Deck", BridgeMesh(kFerrySize, kFerrySize));
    deck->setTag(NameManager::Ground);
    deck->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.useGravity = false, .isKinematic = true});
    AddBox(*deck, {kFerrySize, 1, kFerrySize}, {0, -0.5f, 0}, false, layers::Ground);
    AddBox(*ferry, {kFerrySize, 3, kFerrySize}, {0, 1.5f, 0}, true, layers::Zone);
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
        gate->setLocalPosition({l.ferryX, 0, bank == start ? l.waterNear : l.waterFar});
        gate->setTag(NameManager::Wall);
        AddBox(*gate, {kFerrySize, 3, 1}, {0, 1.5f, 0}, false, layers::Wall);
        auto* landing = bank->AddComponent<FerryLanding>();
        landing->ferry = ferry;
        landing->player = portal->player;
        landing->stop = bank;
        landing->gate = gate;
    }
    portal->dis = 1.5f;
    portal->minFieldView = 55.0f;
    portal->maxFieldView = 65.0f;
}

void AddTargets(Node& parent, const Layout& l, int first, int count, float zNear, float zFar, int columns) {
    engine::Scene& scene = parent.scene();
    const int rows = (count + columns - 1) / columns;
    const float spread = l.halfWidth - 9.5f;
    for (int i = 0; i < count; ++i) {
        const int row = i / columns, col = i % columns;
        const float x =
            -spread + 2 * spread * static_cast<float>(col) / static_cast<float>(std::max(1, columns - 1));
        const float z =
            zNear + (zFar - zNear) * static_cast<float>(row) / static_cast<float>(std::max(1, rows - 1));
        const int id = first + i;
        Node* t = scene.CreateNode("Target" + std::to_string(id), &parent);
        t->setPosition({x + Scatter(id, 1) * 1.2f, 0, z + Scatter(id, 2) * 1.2f});
        t->setRotation(Quaternion::Euler(0, Scatter(id, 3) * 180.0f, 0));
        t->setTag(CarTag(kCarKinds[static_cast<std::size_t>((id * l.kindStep + l.kindShift) % 3)]));
    }
}

void AddCameraZone(Node& level, const Layout& l) {
    // Near the machinery the camera widens, so the player sees the buildings round the loader.
    Node* zone = level.scene().CreateNode("WideView", &level);
    zone->setPosition({0, 0, -10.0f});
    AddBox(*zone, {2 * l.halfWidth, 4, 12}, {0, 2, 0}, true, layers::Zone);
    zone->AddComponent<FloorController>();
}

void AddFinish(Node& level, const Layout& l, Node& cars) {
    const float z = l.yardEnd - 5;
    AddMesh(level, "Flag", FlagMesh(), {0, 0, z});
    AddPad(level, "FinishPad", {0, 0, z}, {8, 6}, palette::progress);
    Node* zone = level.scene().CreateNode("Completed", &level);
    zone->setPosition({0, 0, z});
    zone->setTag(NameManager::Completed);
    AddBox(*zone, {8, 4, 6}, {0, 2, 0}, true, layers::Zone);
    zone->AddComponent<LevelGoal>()->cars = &cars;
}

void BuildLevel(Node& level, const Layout& l) {
    engine::Scene& scene = level.scene();
    const float w = l.halfWidth;
    AddGround(level, "Ground", {0, 0, (kYardBack + l.waterNear) * 0.5f}, {2 * w, l.waterNear - kYardBack});
    AddGround(level, "FarGround", {0, 0, (l.waterFar + l.yardEnd) * 0.5f}, {2 * w, l.yardEnd - l.waterFar});
    AddMesh(level, "Water", WaterMesh({120, l.waterFar - l.waterNear}),
            {0, -0.6f, (l.waterNear + l.waterFar) * 0.5f});
    AddPad(level, "StartPad", {0, 0, 0}, {8, 8}, palette::asphalt);
    const float roadEnd = l.waterNear - 5.0f;
    // The road leads from the start pad's edge to the bridge.
    AddPad(level, "Road", {l.bridgeX, 0, (4 + roadEnd) * 0.5f}, {6, roadEnd - 4},
           palette::asphalt.Shade(1.12f));
    AddMachinery(level);
    AddFences(level, l);
    AddBridge(level, l);
    if (l.ferryX != 0.0f) AddFerry(level, l);
    AddCameraZone(level, l);

    Node* targets = scene.CreateNode("Targets", &level);
    AddTargets(*targets, l, 0, l.nearCars, 10.0f, l.waterNear - 4.0f, l.nearColumns);
    AddTargets(*targets, l, l.nearCars, l.farCars, l.waterFar + 8.0f, l.yardEnd - 12.0f, l.farColumns);
    Node* cars = scene.CreateNode("Cars", &level);
    AddFinish(level, l, *cars);
    auto* init = level.AddComponent<LevelInit>();
    init->targetParent = targets;
    init->carCollect = cars;
}

} // namespace

std::vector<engine::Template> LevelTemplates() {
    std::vector<engine::Template> levels;
    for (const Layout& layout : kLayouts)
        levels.emplace_back(layout.name, [&layout](Node& root) {
            // Laid out where it will come to rest, then lowered.
            BuildLevel(root, layout);
            root.setLocalPosition(root.localPosition() + Vector3{0, kArrivalDepth, 0});
        });
    return levels;
}

Node* BuildFirstLevel(engine::Scene& scene) {
    Node* parent = scene.CreateNode("[Levels]");
    Node* level = scene.Instantiate(LevelTemplates().front(), parent);
    // The first level is in place when the game starts; only later levels glide in.
    level->setLocalPosition({0, 0, 0});
    return level;
}

} // namespace content
