#include "content/MachineBuild.h"

#include "content/ClearOfHud.h"
#include "content/Guidance.h"
#include "content/Layers.h"
#include "content/Machines.h"
#include "content/Palette.h"
#include "content/WorldParts.h"

#include "economy/PartFactory.h"
#include "economy/RecycleCar.h"
#include "economy/RecycleFactory.h"
#include "economy/SellShop.h"
#include "foundation/NameManager.h"
#include "platform/core/Errors.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "ui/GoalGuide.h"

#include <span>
#include <string>
#include <string_view>

using engine::Node;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// The recycler's bin: cars that have dropped into the recycler are switched off, and one of them
// is destroyed every fifth frame. Cars still flying in stay; destroying them would cut their
// flight (and the save at its end) short.
class RecycleBin : public engine::Component {
    ENGINE_COMPONENT(RecycleBin)
protected:
    void Update() override {
        if (engine::Time::frameCount() % 5 != 0) return;
        for (Node* child : node().children()) {
            if (child->activeSelf() || child->destroyPending()) continue;
            scene().Destroy(child);
            return;
        }
    }
};

} // namespace

namespace content {
namespace {

// A point of a machine in the building's own frame (its door faces local +Z), in the level's.
Vector3 Turned(const LevelMachine& m, Vector3 local) {
    return Vector3{m.building.x, 0, m.building.y} + Quaternion::Euler(0, m.yaw, 0) * local;
}
Vector3 PadAt(const LevelMachine& m) {
    return {m.pad.center.x, 0, m.pad.center.y};
}
Vector3 BuildingAt(const LevelMachine& m) {
    return {m.building.x, 0, m.building.y};
}
// Height of the zones' boxes: tall enough that the loader's trigger is always inside.
constexpr float kZoneHeight = 4.0f;

// A building: its model, and a solid box that stops the loader.
Node* AddBuilding(Node& level, const char* name, const MeshPtr& mesh, Vector3 at, float yaw) {
    Node* b = AddMesh(level, name, mesh, at, Quaternion::Euler(0, yaw, 0));
    b->setTag(NameManager::Wall);
    const engine::Bounds box = mesh->bounds();
    AddBox(*b, box.size(), box.center, false, layers::Wall);
    return b;
}

// A zone over a pad, tagged, on the zone layer: its node carries the machine's component.
Node* AddZone(Node& level, const char* name, const std::string& tag, Vector3 at, Vector2 size) {
    Node* zone = level.scene().CreateNode(name, &level);
    zone->setTag(tag);
    zone->setLocalPosition(at);
    AddBox(*zone, {size.x, kZoneHeight, size.y}, {0, kZoneHeight * 0.5f, 0}, true, layers::Zone);
    return zone;
}

Node* Point(Node& parent, const char* name, Vector3 at, Quaternion rotation = {}) {
    Node* n = parent.scene().CreateNode(name, &parent);
    n->setLocalPosition(at);
    n->setLocalRotation(rotation);
    return n;
}

// Columns of an output stack, under one base node.
Node* AddStack(Node& level, const char* name, std::span<const Vector3> columns) {
    Node* base = level.scene().CreateNode(name, &level);
    int i = 0;
    for (Vector3 at : columns) Point(*base, ("Column" + std::to_string(i++)).c_str(), at);
    return base;
}

engine::RectTransform& Rect(Node& n, Vector2 position, Vector2 size) {
    engine::RectTransform& rect = engine::EnsureRectTransform(n);
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(position);
    return rect;
}

struct Board {
    engine::Text* count;
    engine::Image* fill;
};

// The stock counter and progress bar over a factory: a small world canvas turned to the camera.
Board AddBoard(Node& level, const char* name, Vector3 at, engine::Color barColor) {
    engine::Scene& scene = level.scene();
    Node* board = scene.CreateNode(name, &level);
    board->AddComponent<engine::Canvas>()->setRenderMode(engine::Canvas::RenderMode::WorldSpace);
    // Its rectangle first: an anchored position would move the board back to the level's origin.
    engine::EnsureRectTransform(*board).setSizeDelta({320, 150});
    board->setLocalPosition(at);
    board->setLocalRotation(Quaternion::Euler(50, 0, 0));
    board->setLocalScale({0.0125f, 0.0125f, 0.0125f});
    board->AddComponent<ClearOfHud>();
    auto* back = board->AddComponent<engine::Image>();
    back->setSprite(engine::Sprites::RoundedRect(30));
    back->setColor(palette::panel);

    Node* label = scene.CreateNode("Count", board);
    Rect(*label, {0, 28}, {300, 80});
    auto* text = label->AddComponent<engine::Text>();
    text->setFontSize(64);
    text->setBold(true);
    text->setAlignment(engine::TextAnchor::MiddleCenter);
    text->setColor(palette::text);

    Node* track = scene.CreateNode("Bar", board);
    Rect(*track, {0, -38}, {270, 30});
    auto* trackImage = track->AddComponent<engine::Image>();
    trackImage->setSprite(engine::Sprites::RoundedRect(15));
    trackImage->setColor(palette::loaderTrim);
    Node* fillNode = scene.CreateNode("Fill", track);
    Rect(*fillNode, {0, 0}, {270, 30});
    auto* fill = fillNode->AddComponent<engine::Image>();
    fill->setSprite(engine::Sprites::RoundedRect(15));
    fill->setColor(barColor);
    fill->setFillAmount(0);
    return {text, fill};
}

// A root node by name; the scene is still being built, so nothing is active yet to search by.
Node* Root(const engine::Scene& scene, std::string_view name) {
    for (Node* root : scene.roots())
        if (root->name() == name) return root;
    return nullptr;
}

Node* HudIcon(const engine::Scene& scene, const char* path) {
    Node* ui = Root(scene, "[UIManager]");
    return ui ? ui->Find(path) : nullptr;
}

// The recycler's mouth, its bin and where its payouts appear; the loader's unloading points at them.
void EquipRecycler(Node& level, Node& zone, const LevelMachine& m, const LevelData& yard) {
    engine::Scene& scene = level.scene();
    Node* mouth = Point(level, "RecyclePos", BuildingAt(m) + Vector3{0, 5.2f, 0});
    Node* payout = Point(level, "PayoutStart", PadAt(m) + Vector3{0, 1.0f, 0});
    Node* bin = scene.CreateNode("RecycleBin", &level);
    bin->AddComponent<RecycleBin>();
    // What the yard does with the recycler's stock and parts.
    auto* outlets = zone.AddComponent<RecyclerYard>();
    outlets->stocksIron = yard.Machine(MachineKind::IronFactory) != nullptr;
    outlets->sellsParts = yard.Machine(MachineKind::SellPoint) != nullptr;

    Node* player = Root(scene, NameManager::Player);
    RecycleCar* recycler = player ? player->GetComponent<RecycleCar>() : nullptr;
    if (!recycler) return;
    recycler->recyclePos = mouth;
    recycler->GC = bin;
    recycler->start = payout;
}

void EquipIronFactory(Node& level, Node& zone, const LevelMachine& m, const LevelData&) {
    level.scene().CreateNode("Iron", &zone); // child 0: the pieces made
    // Out of the door, along the wall, up onto the stack between the wall and the pad.
    const Vector3 columns[] = {Turned(m, {1.0f, 0.25f, 3.0f}), Turned(m, {1.7f, 0.25f, 3.0f}),
                               Turned(m, {2.4f, 0.25f, 3.0f})};
    const Board board = AddBoard(level, "IronBoard", m.board, palette::iron);

    auto* factory = zone.AddComponent<RecycleFactory>();
    factory->UIPos = HudIcon(level.scene(), "HUD/Iron/IronIcon");
    factory->target = AddStack(level, "IronStack", columns);
    factory->onePos = Point(level, "IronOne", Turned(m, {-1.0f, 0.6f, 1.7f}));
    factory->twoPos = Point(level, "IronTwo", Turned(m, {-1.0f, 0.6f, 3.0f}));
    factory->threePos = Point(level, "IronThree", Turned(m, {0.0f, 0.6f, 3.0f}));
    factory->fourPos = Point(level, "IronFour", Turned(m, {0.6f, 1.4f, 3.0f}));
    factory->countText = board.count;
    factory->fillImage = board.fill;
}

// One zone for both: the loader hands its iron in and collects the finished parts.
void EquipPartFactory(Node& level, Node& zone, const LevelMachine& m, const LevelData&) {
    level.scene().CreateNode("Parts", &zone); // child 0: the parts made
    const Vector3 columns[] = {Turned(m, {1.4f, 0.15f, 3.2f}), Turned(m, {-1.4f, 0.15f, 3.2f})};
    const Board board = AddBoard(level, "PartBoard", m.board, palette::part);

    auto* factory = zone.AddComponent<PartFactory>();
    factory->UIPos = HudIcon(level.scene(), "HUD/Parts/PartsIcon");
    factory->start = Point(level, "PartStart", Turned(m, {0.0f, 0.8f, 1.7f}));
    factory->target = AddStack(level, "PartStack", columns);
    factory->onePos = Point(level, "PartOne", Turned(m, {0.0f, 0.8f, 2.8f}));
    factory->twoPos = Point(level, "PartTwo", Turned(m, {0.0f, 1.6f, 3.2f}));
    factory->countText = board.count;
    factory->fillImage = board.fill;
}

void EquipSellPoint(Node& level, Node& zone, const LevelMachine&, const LevelData&) {
    Point(zone, "CoinSpot", {0, 1.0f, 0}); // child 0: where sold coins appear
    auto* shop = zone.AddComponent<SellShop>();
    shop->UIPos = HudIcon(level.scene(), "HUD/Coins/CoinsIcon");
    // A part has been through two machines: it sells for enough to make the trip round them pay.
    shop->coinsPerPart = 5;
}

// The pad is all there is: the loader on it opens the upgrade panel.
void EquipUpgradePad(Node&, Node&, const LevelMachine&, const LevelData&) {}

const MachineKindRow kKinds[] = {
    {MachineKind::Recycler, "recycler", &RecyclerMesh, false, "Recycler", "RecyclePad", palette::asphalt,
     PadIcon::Recycle, "RecycleZone", &NameManager::Recycle, Goal::Recycler, &EquipRecycler},
    {MachineKind::IronFactory, "ironFactory", &IronFactoryMesh, true, "IronFactory", "IronPad",
     palette::asphalt, PadIcon::Ingot, "IronZone", nullptr, Goal::IronFactory, &EquipIronFactory},
    {MachineKind::PartFactory, "partFactory", &PartFactoryMesh, true, "PartFactory", "PartPad",
     palette::asphalt, PadIcon::Gear, "PartZone", &NameManager::Factory, Goal::PartFactory,
     &EquipPartFactory},
    {MachineKind::SellPoint, "sellPoint", &SellPointMesh, false, "SellShop", "SellPad", palette::asphalt,
     PadIcon::Coin, "SellZone", &NameManager::SellShop, Goal::SellPoint, &EquipSellPoint},
    {MachineKind::UpgradePad, "upgradePad", nullptr, false, nullptr, "UpgradePad", palette::accent,
     PadIcon::Up, "UpgradeZone", &NameManager::Upgrade, Goal::Upgrade, &EquipUpgradePad},
};

// A machine as its kind builds it: the building, the pad with its icon, the zone the guide leads
// to, and the kind's working parts.
void AddMachine(Node& level, const LevelMachine& m, const LevelData& yard) {
    const MachineKindRow& kind = KindRow(m.kind);
    if (kind.model) AddBuilding(level, kind.buildingName, kind.model(), BuildingAt(m), m.yaw);
    Node* pad = AddPad(level, kind.padName, PadAt(m), m.pad.size, kind.padColor);
    Node* zone =
        AddZone(level, kind.zoneName, kind.tag ? *kind.tag : std::string("Untagged"), PadAt(m), m.pad.size);
    MarkPad(*zone, *pad, kind.icon);
    zone->AddComponent<GuideSite>()->goal = kind.guideSite;
    kind.equip(level, *zone, m, yard);
}

} // namespace

std::span<const MachineKindRow> MachineKinds() {
    return kKinds;
}

const MachineKindRow& KindRow(MachineKind kind) {
    for (const MachineKindRow& row : kKinds)
        if (row.kind == kind) return row;
    throw engine::MissingKey("machine kind " + std::to_string(static_cast<int>(kind)));
}

const MachineKindRow* FindMachineKind(std::string_view name) {
    for (const MachineKindRow& row : kKinds)
        if (name == row.name) return &row;
    return nullptr;
}

std::string MachineKindNames() {
    std::string all;
    for (const MachineKindRow& row : kKinds) all += (all.empty() ? "" : ", ") + std::string(row.name);
    return all;
}

void AddMachinery(Node& level, const LevelData& layout) {
    for (const MachineKindRow& kind : kKinds)
        if (const LevelMachine* m = layout.Machine(kind.kind)) AddMachine(level, *m, layout);
}

void EquipLoader(Node& player) {
    // The level's machinery points the recycler at its mouth and bin when the level is built.
    auto* recycler = player.AddComponent<RecycleCar>();
    recycler->UICoinPos = HudIcon(player.scene(), "HUD/Coins/CoinsIcon");
    recycler->UIPartPos = HudIcon(player.scene(), "HUD/Parts/PartsIcon");
}

} // namespace content
