#include "ui/GoalGuide.h"

#include "economy/IronCollect.h"
#include "foundation/DataManager.h"
#include "foundation/LevelInit.h"
#include "foundation/LevelManager.h"
#include "foundation/LevelMap.h"
#include "foundation/NameManager.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Joystick.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/HudNumbers.h"
#include "ui/UpgradePanel.h"
#include "vehicle/Attractable.h"
#include "vehicle/CreateBridge.h"
#include "vehicle/LoadCarManager.h"
#include "vehicle/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using engine::Node;
using engine::Vector3;

namespace {

// Enough waiting at a machine to be worth the round of the machinery just after unloading, when
// the loader stands by it anyway.
constexpr int kIronWorthATrip = 4;
constexpr int kPartsWorthATrip = 3;
constexpr std::int32_t kIronToHandIn = 5;
constexpr std::int32_t kPartsToSell = 5;
// So much waiting that it is worth leaving the cars for from anywhere in the yard: a sold part
// pays five coins, so this is about what four cars pay at the recycler.
constexpr int kIronWorthLeavingCars = 15;
constexpr int kPartsWorthLeavingCars = 10;
// About the least a car pays once crushed and recycled: a cheap car's pieces at the recycler of
// a yard without a sell point.
constexpr std::int32_t kLeastACarPays = 8;
// A loader this close to a car's middle is standing on it.
constexpr float kOnCarDistance = 2.2f;
// How far off the walk map's passable cells a goal may lie (a car pushed against a fence, a pad's
// middle in a building's margin) and still be driven to.
constexpr float kGoalSlack = 1.5f;
// The search done for the ways each frame, in cells: a few tenths of a millisecond at most, so
// that a yard's whole search is spread over several frames.
constexpr int kCellsPerFrame = 2048;
// Fields of cars and fragments are repaired rather than searched anew on maps of this many cells
// and more: four times the biggest yard made (about 38,000 in yards 1 to 200).
constexpr std::size_t kRepairFrom = 150000;
// A car or fragment this far from where its field was searched from is looked for again.
constexpr float kTargetMoved = 2.0f;
// A piece lying this far below the loader is out of its reach.
constexpr float kBelowReach = 3.0f;
// A goal no way leads to (off the map) is the last choice among cars.
constexpr float kAstray = 1e4f;

int Waiting(const Node* zone) {
    if (!zone || zone->childCount() < 1) return 0;
    int n = 0;
    for (const Node* piece : zone->GetChild(0)->children())
        if (piece->activeSelf() && piece->GetComponent<IronCollect>()) ++n;
    return n;
}

// The first node under `root`, depth first, carrying `tag`.
Node* Tagged(const Node& root, const std::string& tag) {
    for (Node* child : root.children()) {
        if (child->CompareTag(tag)) return child;
        if (Node* found = Tagged(*child, tag)) return found;
    }
    return nullptr;
}

float Flat(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

const char* GoalName(Goal goal) {
    switch (goal) {
    case Goal::Car:
        return "car";
    case Goal::Fragment:
        return "fragment";
    case Goal::Recycler:
        return "recycler";
    case Goal::IronFactory:
        return "iron factory";
    case Goal::PartFactory:
        return "part factory";
    case Goal::SellPoint:
        return "sell point";
    case Goal::Upgrade:
        return "upgrade";
    case Goal::Bridge:
        return "bridge";
    case Goal::Finish:
        return "finish";
    case Goal::None:
        break;
    }
    return "none";
}

engine::SpriteIcon GoalIcon(Goal goal) {
    using engine::SpriteIcon;
    switch (goal) {
    case Goal::Recycler:
        return SpriteIcon::Recycle;
    case Goal::IronFactory:
        return SpriteIcon::Ingot;
    case Goal::PartFactory:
        return SpriteIcon::Gear;
    case Goal::SellPoint:
        return SpriteIcon::Coin;
    case Goal::Upgrade:
        return SpriteIcon::Up;
    case Goal::Bridge:
        return SpriteIcon::Bridge;
    case Goal::Finish:
        return SpriteIcon::Flag;
    case Goal::Car:
    case Goal::Fragment:
    case Goal::None:
        break;
    }
    return SpriteIcon::Car;
}

Goal ChooseGoal(const GuideView& v) {
    const std::int32_t iron = v.partFactoryFull ? 0 : v.iron;
    const bool full = v.capacity > 0 && v.cargo >= v.capacity;
    const bool canUnload = v.recyclerInYard && !v.recyclerFull;
    if (v.cargo > 0 && canUnload && (v.emptying || full)) return Goal::Recycler;
    // A full recycler waits for the iron factory to make room; a full cargo can take nothing on.
    if (full && v.recyclerInYard && v.ironWaiting > 0) return Goal::IronFactory;
    // With every car crushed the level is won at the finish; what waits at the machines keeps.
    if (v.carsReachable + v.carsBeyondBridge == 0) return Goal::Finish;
    if (v.upgradeAffordable) return Goal::Upgrade;
    const bool carsHere = v.carsReachable > 0;
    // What the last cars left lying is worth picking up before the trip to the recycler.
    if (!carsHere && v.fragmentsReachable > 0 && !full) return Goal::Fragment;
    if (!carsHere && v.cargo > 0 && canUnload) return Goal::Recycler;
    if (!carsHere && v.bridgePayable && v.carsBeyondBridge > 0) return Goal::Bridge;
    switch (v.heading) {
    case Goal::Car:
        if (carsHere) return Goal::Car;
        break;
    case Goal::IronFactory:
        if (v.ironWaiting > 0) return Goal::IronFactory;
        break;
    case Goal::PartFactory:
        if (v.partsWaiting > 0 || iron > 0) return Goal::PartFactory;
        break;
    case Goal::SellPoint:
        if (v.parts > 0) return Goal::SellPoint;
        break;
    default:
        break;
    }
    // With room aboard the nearest car comes first: a load under way is crushed to the full, and
    // an empty loader out among the cars (its last car just broken, the pieces still lying) goes
    // on crushing. The machines are worth the round on the way back from unloading, when the
    // loader stands by them; from anywhere else only when a great deal waits.
    if (v.cargo == 0) {
        const bool unloaded = v.emptying;
        if (v.ironWaiting >= (unloaded ? kIronWorthATrip : kIronWorthLeavingCars)) return Goal::IronFactory;
        if (v.partsWaiting >= (unloaded ? kPartsWorthATrip : kPartsWorthLeavingCars) ||
            iron >= (unloaded ? kIronToHandIn : kIronWorthLeavingCars))
            return Goal::PartFactory;
        if (v.parts >= (unloaded ? kPartsToSell : kPartsWorthLeavingCars)) return Goal::SellPoint;
    }
    if (carsHere) return Goal::Car;
    // Every car within reach is crushed: take what the machines hold, then cross or finish.
    if (v.ironWaiting > 0) return Goal::IronFactory;
    if (v.partsWaiting > 0 || iron > 0) return Goal::PartFactory;
    if (v.parts > 0) return Goal::SellPoint;
    return Goal::Bridge;
}

void GoalGuide::PrepareMaps(LevelMap& plan, std::size_t maps) {
    plan.MakeNarrowed(kBerth, std::min(maps, kMaps));
}

void GoalGuide::FindSites(Node& level) {
    sites_ = {};
    sites_.level = &level;
    sites_.cars = level.GetComponent<LevelInit>();
    for (GuideSite* site : level.GetComponentsInChildren<GuideSite>(true))
        sites_.of[static_cast<int>(site->goal)] = &site->node();
    sites_.finish = Tagged(level, NameManager::Completed);
    for (CreateBridge* site : level.GetComponentsInChildren<CreateBridge>(true))
        sites_.bridges.emplace_back(site);
    // The guide floods maps of its own, narrowed copies of the level's: searching must not disturb
    // whoever else plans on it. The level's build has made them already (PrepareMaps).
    ways_.build.Drop();
    ways_.building = nullptr;
    ways_.nowFlooded = ways_.openFlooded = ways_.passageKnown = false;
    ways_.cars = {};
    ways_.fragments = {};
    ways_.sites.clear();
    ++ways_.floods;
    sites_.map = level.GetComponent<LevelMap>();
    if (LevelMap* plan = sites_.map.get()) {
        ways_.now = plan->TakeNarrowed(kBerth);
        ways_.open = plan->TakeNarrowed(kBerth);
        for (Goal g : {Goal::Recycler, Goal::IronFactory, Goal::PartFactory, Goal::SellPoint, Goal::Upgrade})
            if (Node* site = sites_.of[static_cast<int>(g)].get()) ways_.sites.push_back({site, {}});
        if (Node* finish = sites_.finish.get()) ways_.sites.push_back({finish, {}});
        for (const auto& bridge : sites_.bridges)
            if (CreateBridge* b = bridge.get()) ways_.sites.push_back({&b->node(), {}});
    }
}

engine::Vector2 GoalGuide::OnMap(Vector3 world) const {
    const Node* level = sites_.level.get();
    // A yard that stands where the world is (as one does in play) needs no transform: every car
    // is looked up each frame, and in a crowded yard the transforms were a sixth of the frame.
    // (Exactly: the vectors' own comparisons allow for rounding.)
    bool atOrigin = true;
    for (const Node* n = level; n && atOrigin; n = n->parent()) {
        const Vector3 p = n->localPosition(), s = n->localScale();
        const engine::Quaternion q = n->localRotation();
        atOrigin = p.x == 0 && p.y == 0 && p.z == 0 && q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1 &&
                   s.x == 1 && s.y == 1 && s.z == 1;
    }
    if (atOrigin) return {world.x, world.z};
    const Vector3 local = level->InverseTransformPoint(world);
    return {local.x, local.z};
}

namespace {

bool SamePassage(const WalkMap::Passage& a, const WalkMap::Passage& b) {
    return a.openBridges == b.openBridges && a.ferryAt == b.ferryAt;
}

} // namespace

void GoalGuide::UpdateWays(Vector3 from) {
    const LevelMap* plan = sites_.map.get();
    if (!plan || ways_.now.empty()) return;
    const WalkMap::Passage passage = plan->Passage();
    const bool changed = !ways_.passageKnown || !SamePassage(passage, ways_.passage);
    ways_.passage = passage;
    ways_.passageKnown = true;
    const engine::Vector2 here = OnMap(from);
    // With every bridge open already, the two floods agree.
    const std::uint32_t all = plan->bridges.size() >= 32 ? ~0u : (1u << plan->bridges.size()) - 1u;
    const bool allOpen = (passage.openBridges & all) == all;
    WalkMap::Passage open = passage;
    open.openBridges = ~0u;
    // Whatever floods below may change what Reachable answers, and says so.
    if (changed) {
        // A build begun under the old passage would only be begun again.
        ++ways_.floods;
        ways_.build.Drop();
        ways_.building = nullptr;
        ways_.cars.stale = ways_.fragments.stale = true;
        ways_.now.BeginFlood(here, passage);
        if (allOpen)
            ways_.openFlooded = false;
        else
            ways_.open.BeginFlood(here, open);
    } else if (!ways_.now.flooding() && ways_.nowFlooded &&
               (!ways_.now.Covers(here) || !SamePassage(ways_.now.floodedPassage(), passage))) {
        // The loader is somewhere the last flood did not reach, or the last flood was made under
        // another passage: a raft counts as at its far stop from halfway over, when the loader
        // aboard finds no cell to begin from, so the flood of the near stop stood on after the
        // raft docked and the deck looked shut. Off the map it finds no cell either, and the last
        // flood stands until it does.
        if (ways_.now.BeginFlood(here, passage)) {
            ++ways_.floods;
            if (!allOpen) ways_.open.BeginFlood(here, open);
        }
    }
    // One search a frame: what the loader reaches first, then the fields.
    if (ways_.now.flooding()) {
        ++ways_.floods;
        if (ways_.now.ContinueFlood(kCellsPerFrame)) ways_.nowFlooded = true;
        return;
    }
    if (!ways_.nowFlooded) {
        // Off the map from the level's start: nothing to begin from yet.
        ++ways_.floods;
        if (ways_.now.BeginFlood(here, passage) && ways_.now.ContinueFlood(kCellsPerFrame))
            ways_.nowFlooded = true;
        return;
    }
    if (ways_.open.flooding()) {
        ++ways_.floods;
        if (ways_.open.ContinueFlood(kCellsPerFrame)) ways_.openFlooded = true;
        return;
    }
    if (!ways_.building && !BeginNextField()) return;
    if (!ways_.build.Continue(kCellsPerFrame)) return;
    // Finished: the cars and fragments it was searched from are the ones it answers for.
    for (Targets* t : {&ways_.cars, &ways_.fragments})
        if (ways_.building == &t->field) {
            t->nodes.swap(t->pendingNodes);
            t->at.swap(t->pendingAt);
        }
    ways_.building = nullptr;
}

bool GoalGuide::BeginNextField() {
    const WalkMap::Passage& passage = ways_.passage;
    auto stale = [&](const WayField& f) { return !f.ready() || !SamePassage(f.passage(), passage); };
    auto begin = [&](WayField& f, const engine::Node* site) {
        ways_.sources.assign(1, {OnMap(site->position()), kGoalSlack, 0});
        ways_.build.Begin(f, ways_.now, passage, ways_.sources);
        ways_.building = &f;
        return true;
    };
    // The way to the goal first, then to the cars, then to every other site.
    const Node* goalSite = goal_ == Goal::Bridge   ? NearestClosedBridge()
                           : goal_ == Goal::Finish ? sites_.finish.get()
                                                   : Site(goal_);
    if (goal_ != Goal::Car && goal_ != Goal::Fragment && goalSite)
        for (SiteWay& s : ways_.sites)
            if (s.site.get() == goalSite && stale(s.field)) return begin(s.field, goalSite);
    if (goal_ == Goal::Fragment && ways_.fragments.stale) {
        BeginTargets(ways_.fragments);
        return true;
    }
    if (ways_.cars.stale) {
        BeginTargets(ways_.cars);
        return true;
    }
    for (SiteWay& s : ways_.sites) {
        const Node* site = s.site.get();
        if (!site) continue;
        // An open bridge's zone is no goal any more.
        if (const auto* b = site->GetComponent<CreateBridge>(); b && b->bridge && b->bridge->activeSelf())
            continue;
        if (stale(s.field)) return begin(s.field, site);
    }
    if (ways_.fragments.stale && view_.carsReachable == 0) {
        BeginTargets(ways_.fragments);
        return true;
    }
    return false;
}

void GoalGuide::BeginTargets(Targets& t) {
    // The cars by their place among the container's children, the fragments as counted last.
    t.pendingNodes.clear();
    t.pendingAt.clear();
    ways_.sources.clear();
    if (&t == &ways_.cars) {
        const LevelInit* init = sites_.cars.get();
        if (const Node* container = init ? init->carCollect.get() : nullptr)
            for (Node* car : container->children()) {
                const bool in = car->activeSelf();
                const engine::Vector2 at = in ? OnMap(car->position()) : engine::Vector2{std::nanf(""), 0};
                if (in) ways_.sources.push_back({at, kGoalSlack, static_cast<int>(t.pendingNodes.size())});
                t.pendingNodes.emplace_back(car);
                t.pendingAt.push_back(at);
            }
    } else {
        for (const engine::Ref<Node>& piece : t.counted)
            if (Node* n = piece.get()) {
                const engine::Vector2 at = OnMap(n->position());
                ways_.sources.push_back({at, kGoalSlack, static_cast<int>(t.pendingNodes.size())});
                t.pendingNodes.emplace_back(n);
                t.pendingAt.push_back(at);
            }
    }
    // With the same nodes in the same places as the answering field's, only the cells leading to
    // those gone or moved are searched again: in a crowded yard a crush costs its neighbourhood.
    // Only on a map bigger than any yard the game makes: on theirs a whole search is a few frames'
    // slice, and of equally short ways a repair may take another, which would change their play.
    bool repaired = false;
    if (ways_.now.size() >= kRepairFrom && t.nodes.size() == t.pendingNodes.size()) {
        bool same = true;
        ways_.gone.clear();
        ways_.added.clear();
        for (std::size_t i = 0; same && i < t.nodes.size(); ++i) {
            same = t.nodes[i].get() == t.pendingNodes[i].get();
            const engine::Vector2 was = t.at[i], is = t.pendingAt[i];
            const bool wasIn = !std::isnan(was.x), isIn = !std::isnan(is.x);
            if (wasIn && isIn && was.x == is.x && was.y == is.y) continue;
            if (wasIn) ways_.gone.push_back(static_cast<int>(i));
            if (isIn) ways_.added.push_back({is, kGoalSlack, static_cast<int>(i)});
        }
        repaired = same && ways_.build.Repair(t.field, ways_.now, ways_.passage, ways_.gone, ways_.added);
    }
    if (!repaired) ways_.build.Begin(t.field, ways_.now, ways_.passage, ways_.sources);
    ways_.building = &t.field;
    t.stale = false;
}

const WayField* GoalGuide::SiteField(const Node* site) const {
    if (!site) return nullptr;
    for (const SiteWay& s : ways_.sites)
        if (s.site.get() == site) return &s.field;
    return nullptr;
}

GoalGuide::Reach GoalGuide::Reachable(engine::Vector2 p) const {
    if (!ways_.nowFlooded) return Reach::Now;
    if (ways_.now.Reached(p, kGoalSlack)) return Reach::Now;
    return ways_.openFlooded && ways_.open.Reached(p, kGoalSlack) ? Reach::BeyondBridge : Reach::Astray;
}

GoalGuide::Reach GoalGuide::Judge(Vector3 from, Vector3 at, float& drive, const WayField* field) const {
    drive = Flat(from, at);
    // The map counts a diagonal step as one cell: in the open the straight line is the better guess.
    if (field && !ways_.now.empty()) {
        const float d = field->Distance(ways_.now, OnMap(from));
        if (d >= 0.0f) {
            drive = std::max(drive, d);
            return Reach::Now;
        }
    }
    return Reachable(OnMap(at));
}

void GoalGuide::Awake() {
    // An icon is drawn the first time it is asked for, a few milliseconds of rasterising: every
    // goal's is drawn while the scene is built, not in the frame the pointer first turns to it.
    for (int g = static_cast<int>(Goal::Car); g <= static_cast<int>(Goal::Finish); ++g)
        engine::Sprites::Icon(GoalIcon(static_cast<Goal>(g)));
}

void GoalGuide::LateUpdate() {
    Node* p = player.get();
    const LevelManager* manager = levels.get();
    Node* level = manager ? manager->currentLevel.get() : nullptr;
    if (!p || !level || LevelManager::loading) {
        goal_ = Goal::None;
        for (Node* a : {arrow.get(), edgeArrow.get(), marker.get()})
            if (a && a->activeSelf()) a->SetActive(false);
        return;
    }
    if (sites_.level.get() != level) FindSites(*level);
    const Vector3 from = p->position();
    UpdateWays(from);
    Look(from);
    view_.heading = goal_;
    if (goal_ == Goal::Car && (view_.cargo > tripCargo_ || view_.carsReachable < tripCars_))
        view_.heading = Goal::None;
    goal_ = ChooseGoal(view_);
    if (goal_ == Goal::Car && view_.heading != Goal::Car)
        tripCargo_ = view_.cargo, tripCars_ = view_.carsReachable;
    goalAt_ = goal_ == Goal::Car        ? nearestCar_
              : goal_ == Goal::Fragment ? nearestFragment_
                                        : SitePosition(goal_);
    // The way to the goal: the field of the cars or fragments when the goal is the one it leads
    // to, of the goal's site otherwise.
    goalField_ = goal_ == Goal::Car        ? (carByField_ ? &ways_.cars.field : nullptr)
                 : goal_ == Goal::Fragment ? (fragmentByField_ ? &ways_.fragments.field : nullptr)
                 : goal_ == Goal::Bridge   ? SiteField(NearestClosedBridge())
                 : goal_ == Goal::Finish   ? SiteField(sites_.finish.get())
                                           : SiteField(Site(goal_));
    goalReach_ = goal_ == Goal::None ? Reach::Now : Judge(from, goalAt_, goalDrive_, goalField_);
    goalReachable_ = goalReach_ == Reach::Now;
    FollowTheWay(from);
    PlaceArrow(from);
    PlaceEdgeArrow();
    PlaceMarker(from);
    ShowIcon();
    WatchForStandingStill(nearestCarDistance_);
}

void GoalGuide::Look(Vector3 from) {
    GuideView v;
    // The least a closed bridge within reach still costs.
    std::int64_t bridgeLeft = std::numeric_limits<std::int64_t>::max();
    v.cargo = LoadCarManager::carCount;
    v.emptying = goal_ == Goal::Recycler;
    if (const GameData* record = DataManager::gameData.get()) {
        v.capacity = record->loadCarCount;
        v.iron = record->iron;
        v.parts = record->part;
        for (const auto& ref : sites_.bridges) {
            const CreateBridge* site = ref.get();
            const Node* bridge = site ? site->bridge.get() : nullptr;
            if (!site || !bridge || bridge->activeSelf() || !record->Bridge) continue;
            float drive = 0.0f;
            if (Judge(from, site->node().position(), drive, SiteField(&site->node())) != Reach::Now) continue;
            const std::string& key = site->node().name();
            // The record's bridges are looked up by name, one by one, and every bridge paid for
            // stays in it: the longer the session, the dearer a lookup.
            if (!record->Bridge->contains(key)) continue;
            const std::int32_t left = record->Bridge->at(key);
            bridgeLeft = std::min<std::int64_t>(bridgeLeft, left);
            if (record->money >= left) v.bridgePayable = true;
        }
    }
    if (const GameData* record = DataManager::gameData.get(); record && record->RecycleData)
        v.recyclerFull = record->RecycleData->CurrentCapacity >= record->RecycleData->MaxCapacity;
    if (const GameData* record = DataManager::gameData.get(); record && record->FactoryData)
        v.partFactoryFull = record->FactoryData->CurrentCapacity >= record->FactoryData->MaxCapacity;
    v.ironWaiting = Waiting(Site(Goal::IronFactory));
    v.partsWaiting = Waiting(Site(Goal::PartFactory));
    v.recyclerInYard = Site(Goal::Recycler) != nullptr;
    if (!Site(Goal::PartFactory)) v.iron = 0;
    if (!Site(Goal::SellPoint)) v.parts = 0;
    view_ = v;
    CountCars(from);
    if (view_.carsReachable == 0) CountFragments(from);
    // A purchase that leaves too little for the bridge to the cars still to crush would strand the
    // player on this side: with such a bridge closed, the money left and what the cars still
    // standing on this side will pay must cover it.
    const UpgradePanel* panel = upgrades.get();
    const GameData* record = DataManager::gameData.get();
    if (!panel || !record) return;
    std::int64_t cheapest = std::numeric_limits<std::int64_t>::max();
    for (int row = 0; row < UpgradePanel::kRowCount; ++row)
        if (panel->CanBuy(row)) cheapest = std::min<std::int64_t>(cheapest, panel->Price(row));
    const bool strands = view_.carsBeyondBridge > 0 &&
                         bridgeLeft != std::numeric_limits<std::int64_t>::max() &&
                         static_cast<std::int64_t>(record->money) - cheapest +
                                 std::int64_t{kLeastACarPays} * view_.carsReachable <
                             bridgeLeft;
    view_.upgradeAffordable =
        Site(Goal::Upgrade) && cheapest != std::numeric_limits<std::int64_t>::max() && !strands;
}

// The nearest car is the shortest drive away, as the cars' field tells from the loader's cell; until
// a field searched after the last car was crushed answers, and for a car no way leads to (pushed
// off the map), the nearest in a straight line, a car off the map only when no other is left.
void GoalGuide::CountCars(Vector3 from) {
    nearestCarDistance_ = std::numeric_limits<float>::max();
    carByField_ = false;
    float nearestDrive = std::numeric_limits<float>::max();
    const LevelInit* init = sites_.cars.get();
    const Node* container = init ? init->carCollect.get() : nullptr;
    if (!container) return;
    Targets& cars = ways_.cars;
    // Whether the cars are still where the latest field (answering or being built) has them.
    const bool pending = ways_.building == &cars.field;
    const auto& knownNodes = pending ? cars.pendingNodes : cars.nodes;
    const auto& knownAt = pending ? cars.pendingAt : cars.at;
    bool moved = knownNodes.size() != static_cast<std::size_t>(container->childCount());
    const int label = ways_.now.empty() ? WayField::kNone : cars.field.Label(ways_.now, OnMap(from));
    const Node* byField = label >= 0 && static_cast<std::size_t>(label) < cars.nodes.size()
                              ? cars.nodes[static_cast<std::size_t>(label)].get()
                              : nullptr;
    const Node* level = sites_.level.get();
    const std::uint64_t levelStamp = level ? level->changeStamp() : 0;
    if (carLooksFloods_ != ways_.floods || carLooksLevel_ != levelStamp) {
        carLooks_.clear();
        carLooksFloods_ = ways_.floods;
        carLooksLevel_ = levelStamp;
    }
    if (carLooks_.size() < static_cast<std::size_t>(container->childCount()))
        carLooks_.resize(static_cast<std::size_t>(container->childCount()));
    std::size_t i = 0;
    for (const Node* car : container->children()) {
        const std::size_t index = i++;
        const bool known = !moved && knownNodes[index].get() == car && !std::isnan(knownAt[index].x);
        if (!car->activeSelf()) {
            moved = moved || known;
            continue;
        }
        CarLook& look = carLooks_[index];
        if (look.car != car || look.stamp != car->changeStamp()) {
            look.car = car;
            look.stamp = car->changeStamp();
            look.at = car->position();
            look.onMap = OnMap(look.at);
            look.reach = Reachable(look.onMap);
        }
        const Vector3 at = look.at;
        const engine::Vector2 onMap = look.onMap;
        if (!moved &&
            (!known || std::hypot(onMap.x - knownAt[index].x, onMap.y - knownAt[index].y) > kTargetMoved))
            moved = true;
        const Reach reach = look.reach;
        if (reach == Reach::BeyondBridge) {
            ++view_.carsBeyondBridge;
            continue;
        }
        ++view_.carsReachable;
        nearestCarDistance_ = std::min(nearestCarDistance_, Flat(from, at));
        if (car == byField && reach == Reach::Now) {
            carByField_ = true;
            nearestCar_ = at;
        }
        if (carByField_) continue;
        const float drive = Flat(from, at) + (reach == Reach::Astray ? kAstray : 0.0f);
        if (drive < nearestDrive) nearestDrive = drive, nearestCar_ = at;
    }
    if (moved) cars.stale = true;
    // Cars still to come count where their targets stand.
    if (init->isCreate)
        for (const auto& target : init->targets)
            if (const Node* t = target.get())
                ++(Reachable(OnMap(t->position())) == Reach::BeyondBridge ? view_.carsBeyondBridge
                                                                          : view_.carsReachable);
}

// Loose fragments: the broken cars' pieces still lying about, not aboard and not on their way into
// the recycler. The nearest is the one the fragments' field leads to, as for the cars.
void GoalGuide::CountFragments(Vector3 from) {
    const Node* p = player.get();
    float nearest = std::numeric_limits<float>::max();
    fragmentByField_ = false;
    scene().FindObjectsOfType(foundFragments_);
    Targets& pieces = ways_.fragments;
    const int label = ways_.now.empty() ? WayField::kNone : pieces.field.Label(ways_.now, OnMap(from));
    const Node* byField = label >= 0 && static_cast<std::size_t>(label) < pieces.nodes.size()
                              ? pieces.nodes[static_cast<std::size_t>(label)].get()
                              : nullptr;
    const bool pending = ways_.building == &pieces.field;
    const auto& knownNodes = pending ? pieces.pendingNodes : pieces.nodes;
    const auto& knownAt = pending ? pieces.pendingAt : pieces.at;
    std::size_t kept = 0;
    bool moved = false;
    pieces.counted.clear();
    for (Attractable* piece : foundFragments_) {
        const Node& n = piece->node();
        if (!n.activeInHierarchy() || !n.CompareTag(NameManager::Car) || (p && n.IsChildOf(p))) continue;
        // A piece far below the ground (fallen through it, or sinking away with a yard that has
        // gone) can never be picked up: the loader would wait over it for ever.
        if (n.position().y < from.y - kBelowReach) continue;
        const engine::Vector2 onMap = OnMap(n.position());
        if (Reachable(onMap) != Reach::Now) continue;
        const std::size_t index = kept++;
        pieces.counted.emplace_back(&piece->node());
        ++view_.fragmentsReachable;
        moved = moved || index >= knownNodes.size() || knownNodes[index].get() != &n ||
                std::hypot(onMap.x - knownAt[index].x, onMap.y - knownAt[index].y) > kTargetMoved;
        if (&n == byField) {
            fragmentByField_ = true;
            nearestFragment_ = n.position();
        }
        if (fragmentByField_) continue;
        const float drive = Flat(from, n.position());
        if (drive < nearest) nearest = drive, nearestFragment_ = n.position();
    }
    if (moved || kept != knownNodes.size()) pieces.stale = true;
}

bool GoalGuide::ReachableNow(Vector3 at, float& drive) const {
    const Node* p = player.get();
    const Vector3 from = p ? p->position() : at;
    if (goal_ != Goal::None && Flat(at, goalAt_) < 1e-3f) {
        drive = goalDrive_;
        return goalReachable_;
    }
    if (Judge(from, at, drive) != Reach::Now) return false;
    if (ways_.nowFlooded && !ways_.now.Clear(OnMap(from), OnMap(at))) drive = kAstray;
    return true;
}

bool GoalGuide::NearestMachine(Vector3 from, float reach, Vector3& at) const {
    bool found = false;
    for (Goal machine : {Goal::Recycler, Goal::IronFactory, Goal::PartFactory, Goal::SellPoint}) {
        const Node* n = Site(machine);
        if (!n) continue;
        const float d = Flat(from, n->position());
        if (d < reach) reach = d, at = n->position(), found = true;
    }
    return found;
}

Vector3 GoalGuide::SitePosition(Goal goal) const {
    const Node* site = nullptr;
    switch (goal) {
    case Goal::Recycler:
    case Goal::IronFactory:
    case Goal::PartFactory:
    case Goal::SellPoint:
    case Goal::Upgrade:
        site = Site(goal);
        break;
    case Goal::Finish:
        site = sites_.finish.get();
        break;
    case Goal::Bridge:
        site = NearestClosedBridge();
        break;
    case Goal::Car:
    case Goal::Fragment:
    case Goal::None:
        break;
    }
    return site ? site->position() : goalAt_;
}

// The closed bridge the shortest drive away.
const Node* GoalGuide::NearestClosedBridge() const {
    const Node* site = nullptr;
    float best = std::numeric_limits<float>::max();
    const Node* p = player.get();
    for (const auto& ref : sites_.bridges)
        if (const CreateBridge* b = ref.get(); b && b->bridge && !b->bridge->activeSelf()) {
            float drive = 0.0f;
            const Reach reach =
                p ? Judge(p->position(), b->node().position(), drive, SiteField(&b->node())) : Reach::Now;
            if (reach != Reach::Now) drive += kAstray;
            if (drive < best) best = drive, site = &b->node();
        }
    return site;
}

namespace {

// The goal counts as in sight inside these bounds of the viewport: under the top bar, off the edges.
constexpr float kSightMargin = 0.04f;
constexpr float kSightTop = 0.78f;
// Where the edge arrow rides: a box a little inside the screen, round its middle.
constexpr float kEdgeX = 0.42f, kEdgeBottom = 0.08f, kEdgeTop = 0.74f;

bool InSight(const engine::Camera& camera, Vector3 at) {
    const Vector3 seen = camera.WorldToViewportPoint(at);
    return seen.z > 0 && seen.x > kSightMargin && seen.x < 1 - kSightMargin && seen.y > kSightMargin &&
           seen.y < kSightTop;
}

} // namespace

void GoalGuide::FollowTheWay(Vector3 from) {
    leadAt_ = edgeAt_ = goalAt_;
    inPlainSight_ = leadIsStop_ = true;
    const Node* level = sites_.level.get();
    if (ways_.now.empty() || !level || goal_ == Goal::None) return;
    const WalkMap& map = ways_.now;
    // A goal beyond a closed bridge (the finish of a yard not yet crossed) is led to by way of the
    // bridge.
    Vector3 to = goalAt_;
    const WayField* field = goalField_;
    if (goal_ != Goal::Bridge && !goalReachable_ && goalReach_ == Reach::BeyondBridge) {
        const Node* bridge = NearestClosedBridge();
        to = bridge ? bridge->position() : goalAt_;
        field = SiteField(bridge);
    }
    if (!field) return;
    const std::vector<engine::Vector2>& way = field->Way(map, OnMap(from));
    if (way.empty()) return;
    const engine::Vector2 here = OnMap(from);
    const engine::Vector2 lead = map.Toward(way, here, kLookAhead);
    const float ground = level->InverseTransformPoint(from).y;
    auto world = [&](engine::Vector2 p) { return level->TransformPoint({p.x, ground, p.y}); };
    // The way's first point is the goal's own cell (or the nearest one to it).
    inPlainSight_ = to == goalAt_ && lead.x == way.front().x && lead.y == way.front().y;
    if (!inPlainSight_) leadAt_ = world(lead);
    leadIsStop_ = lead.x == way.front().x && lead.y == way.front().y;
    // A ride still ahead ends the look ahead where the raft lies: the next point toward the goal
    // is a raft's length away.
    const float jump = map.cell() * 2.0f;
    for (std::size_t i = 1; i < way.size() && !leadIsStop_; ++i)
        if (way[i].x == lead.x && way[i].y == lead.y) {
            const float dx = way[i - 1].x - lead.x, dy = way[i - 1].y - lead.y;
            leadIsStop_ = dx * dx + dy * dy > jump * jump;
            break;
        }
    // Where the way first leaves the screen, walking it from the loader. Only the edge arrow reads
    // it, and it shows only while the goal is out of sight: with the goal in sight the walk would
    // look along the whole way for nothing.
    if (const engine::Camera* camera = engine::Camera::main(); camera && !InSight(*camera, goalAt_))
        for (std::size_t i = way.size(); i-- > 0;)
            if (i % 2 == 0)
                if (const Vector3 at = world(way[i]); !InSight(*camera, at)) {
                    edgeAt_ = i == 0 ? to : at;
                    break;
                }
}

void GoalGuide::PlaceArrow(Vector3 from) {
    Node* a = arrow.get();
    if (!a) return;
    Vector3 to = leadAt_ - from;
    to.y = 0;
    // Right by the point to head for, the goal's own bearing reads better than a wobble.
    if (to.magnitude() < 0.5f) to = goalAt_ - from, to.y = 0;
    const float distance = to.magnitude();
    const bool arrived = inPlainSight_ && Flat(goalAt_, from) <= kArrivedDistance;
    const bool show = goal_ != Goal::None && !arrived && distance > 1e-3f;
    if (a->activeSelf() != show) a->SetActive(show);
    if (!show) return;
    const Vector3 heading = to / distance;
    // A gentle bob along the way it points, so it reads as "this way" even when standing still.
    const float bob = 0.35f * std::sin(engine::Time::time() * 5.0f);
    a->SetPositionAndRotation({from.x + heading.x * (kArrowDistance + bob), from.y + 0.1f,
                               from.z + heading.z * (kArrowDistance + bob)},
                              engine::Quaternion::LookRotation(heading));
}

void GoalGuide::PlaceEdgeArrow() {
    Node* a = edgeArrow.get();
    const engine::Camera* camera = engine::Camera::main();
    if (!a || !camera) return;
    const bool show = goal_ != Goal::None && !InSight(*camera, goalAt_);
    if (a->activeSelf() != show) a->SetActive(show);
    if (!show) return;
    // It stands at the screen's edge on the side where the way to the goal leaves the screen.
    const Vector3 seen = camera->WorldToViewportPoint(edgeAt_);
    const float middleY = (kEdgeBottom + kEdgeTop) * 0.5f, halfY = (kEdgeTop - kEdgeBottom) * 0.5f;
    // Behind the camera the projection mirrors; the way to turn is the opposite one.
    float dx = seen.x - 0.5f, dy = seen.y - middleY;
    if (seen.z < 0) dx = -dx, dy = -dy;
    if (std::abs(dx) < 1e-4f && std::abs(dy) < 1e-4f) dy = -1.0f;
    const float reach = std::min(std::abs(dx) > 1e-4f ? kEdgeX / std::abs(dx) : 1e9f,
                                 std::abs(dy) > 1e-4f ? halfY / std::abs(dy) : 1e9f);
    const Node* canvas = a->parent();
    const auto* rect = canvas ? canvas->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Vector2 size = rect ? rect->size() : engine::Vector2{1080, 1920};
    auto& place = engine::EnsureRectTransform(*a);
    place.setAnchoredPosition(
        ClearOfTheStick({dx * reach * size.x, (middleY - 0.5f + dy * reach) * size.y}, size));
    const float angle = std::atan2(dy * size.y, dx * size.x) * 57.29578f;
    a->setLocalRotation(engine::Quaternion::Euler(0, 0, angle - 90.0f));
    a->setLocalScale(engine::Vector3::one() * (1.0f + 0.12f * std::sin(engine::Time::time() * 6.0f)));
    // The goal's icon rides the arrow's tail, upright whichever way the arrow turns.
    if (Node* icon = edgeIcon.get()) icon->setLocalRotation(engine::Quaternion::Euler(0, 0, 90.0f - angle));
}

engine::Vector2 GoalGuide::ClearOfTheStick(engine::Vector2 at, engine::Vector2 size) const {
    const engine::Joystick* stick = engine::Joystick::main();
    const engine::Image* base = stick && stick->dragging() ? stick->baseImage() : nullptr;
    const Node* canvas = edgeArrow ? edgeArrow->parent() : nullptr;
    const auto* ringRect = base ? base->node().GetComponent<engine::RectTransform>() : nullptr;
    const auto* canvasRect = canvas ? canvas->GetComponent<engine::RectTransform>() : nullptr;
    if (!ringRect || !canvasRect || !base->node().activeInHierarchy()) return at;
    const engine::Rect ring = ringRect->worldRect(), screen = canvasRect->worldRect();
    if (screen.width <= 0.0f) return at;
    // The ring's middle and radius in the canvas's units, from the canvas's middle.
    const float k = size.x / screen.width;
    const engine::Vector2 middle = (ring.center() - screen.center()) * k;
    const float clear = ring.width * 0.5f * k + kClearOfRing;
    const engine::Vector2 off = at - middle;
    if (off.magnitude() >= clear) return at;
    const float sideX = kEdgeX * size.x;
    const float bottom = (kEdgeBottom - 0.5f) * size.y, top = (kEdgeTop - 0.5f) * size.y;
    if (std::abs(at.x) >= sideX - 1.0f) {
        // On a side it moves up (or down, when the ring is the higher) until clear of the ring.
        const float h = std::sqrt(std::max(0.0f, clear * clear - off.x * off.x));
        const float up = middle.y + h, down = middle.y - h;
        at.y = (off.y >= 0.0f && up <= top) || down < bottom ? std::min(up, top) : down;
    } else {
        // At the bottom or the top it moves sideways, to the side it already lies on while that
        // side has room.
        const float w = std::sqrt(std::max(0.0f, clear * clear - off.y * off.y));
        const float right = middle.x + w, left = middle.x - w;
        at.x = (off.x >= 0.0f && right <= sideX) || left < -sideX ? std::min(right, sideX) : left;
    }
    return at;
}

bool GoalGuide::BehindTheTopBar(Vector3 goal) const {
    const engine::Camera* camera = engine::Camera::main();
    const Node* m = marker.get();
    if (!camera || !m) return false;
    // Where the marker rises highest, bob and all, so that it does not blink as it bobs.
    const Vector3 highest = goal + Vector3{0, kMarkerHeight + kMarkerBob, 0};
    Vector3 seen = camera->WorldToViewportPoint(highest);
    if (seen.z <= 0 || seen.x <= 0 || seen.x >= 1) return false;
    // Its icon's board faces the camera at one size on the screen: its top edge is seen half the
    // board's height above its middle.
    const float perHeight = 1.0f / (2.0f * std::tan(camera->fieldOfView() * 0.5f * engine::Mathf::Deg2Rad));
    for (const Node* child : m->children())
        if (const auto* rect = child->GetComponent<engine::RectTransform>()) {
            const float middle = camera->WorldToViewportPoint(highest + child->localPosition()).y;
            seen.y = std::max(seen.y, middle + 0.5f * rect->sizeDelta().y * kBoardScalePerMetre * perHeight);
        }
    return seen.y > kSightTop && seen.y < 1.0f;
}

void GoalGuide::PlaceMarker(Vector3 from) {
    Node* m = marker.get();
    if (!m) return;
    const bool arrived = inPlainSight_ && Flat(goalAt_, from) <= kArrivedDistance;
    const bool show = goal_ != Goal::None && !arrived && !BehindTheTopBar(goalAt_);
    if (m->activeSelf() != show) m->SetActive(show);
    if (!show) return;
    const float bob = kMarkerBob * std::sin(engine::Time::time() * 4.0f);
    m->setPosition(goalAt_ + Vector3{0, kMarkerHeight + bob, 0});
    m->setRotation(engine::Quaternion::Euler(0, engine::Time::time() * 90.0f, 0));
}

void GoalGuide::ShowIcon() {
    for (const auto& ref : boards)
        if (Node* board = ref.get(); board && board->activeInHierarchy()) FaceCamera(*board);
    if (goal_ == iconOf_ || goal_ == Goal::None) return;
    iconOf_ = goal_;
    const engine::SpritePtr sprite = engine::Sprites::Icon(GoalIcon(goal_));
    for (const auto& ref : icons)
        if (engine::Image* image = ref.get()) image->setSprite(sprite);
}

void GoalGuide::WatchForStandingStill(float nearestCar) {
    Node* shown = hint.get();
    if (!shown) return;
    const float dt = engine::Time::deltaTime();
    if (hintLeft_ > 0.0f) {
        hintLeft_ -= dt;
        if (hintLeft_ <= 0.0f) shown->SetActive(false);
        return;
    }
    if (hintShown_) return;
    const bool still = !PlayerController::moving && nearestCar < kOnCarDistance;
    stillOnCar_ = still ? stillOnCar_ + dt : 0.0f;
    if (stillOnCar_ < kStillSeconds) return;
    hintShown_ = true;
    hintLeft_ = kHintSeconds;
    shown->SetActive(true);
}
