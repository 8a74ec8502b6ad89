#include "ui/GoalGuide.h"

#include "economy/IronCollect.h"
#include "economy/PartFactory.h"
#include "economy/RecycleFactory.h"
#include "foundation/DataManager.h"
#include "foundation/LevelInit.h"
#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/RectTransform.h"
#include "ui/UpgradePanel.h"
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

// Enough waiting at a machine to be worth leaving the cars for.
constexpr int kIronWorthATrip = 4;
constexpr int kPartsWorthATrip = 3;
constexpr std::int32_t kIronToHandIn = 5;
constexpr std::int32_t kPartsToSell = 5;
// A loader this close to a car's middle is standing on it.
constexpr float kOnCarDistance = 2.2f;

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

Goal ChooseGoal(const GuideView& v) {
    if (v.cargo > 0 && (v.emptying || (v.capacity > 0 && v.cargo >= v.capacity))) return Goal::Recycler;
    // With every car crushed the level is won at the finish; what waits at the machines keeps.
    if (v.carsReachable + v.carsBeyondBridge == 0) return Goal::Finish;
    if (v.upgradeAffordable) return Goal::Upgrade;
    const bool carsHere = v.carsReachable > 0;
    if (!carsHere && v.cargo > 0) return Goal::Recycler;
    if (!carsHere && v.bridgePayable && v.carsBeyondBridge > 0) return Goal::Bridge;
    if (v.ironWaiting >= kIronWorthATrip) return Goal::IronFactory;
    if (v.partsWaiting >= kPartsWorthATrip || v.iron >= kIronToHandIn) return Goal::PartFactory;
    if (v.parts >= kPartsToSell) return Goal::SellPoint;
    if (carsHere) return Goal::Car;
    // Every car within reach is crushed: take what the machines hold, then cross or finish.
    if (v.ironWaiting > 0) return Goal::IronFactory;
    if (v.partsWaiting > 0 || v.iron > 0) return Goal::PartFactory;
    if (v.parts > 0) return Goal::SellPoint;
    return Goal::Bridge;
}

void GoalGuide::FindSites(Node& level) {
    sites_ = {};
    sites_.level = &level;
    sites_.cars = level.GetComponent<LevelInit>();
    sites_.recycler = Tagged(level, NameManager::Recycle);
    sites_.sellPoint = Tagged(level, NameManager::SellShop);
    sites_.upgrade = Tagged(level, NameManager::Upgrade);
    sites_.finish = Tagged(level, NameManager::Completed);
    if (auto* f = level.GetComponentInChildren<PartFactory>(true)) sites_.partFactory = &f->node();
    if (auto* f = level.GetComponentInChildren<RecycleFactory>(true)) sites_.ironFactory = &f->node();
    for (CreateBridge* site : level.GetComponentsInChildren<CreateBridge>(true))
        sites_.bridges.emplace_back(site);
}

void GoalGuide::LateUpdate() {
    Node* p = player.get();
    const LevelManager* manager = levels.get();
    Node* level = manager ? manager->currentLevel.get() : nullptr;
    if (!p || !level || LevelManager::loading) {
        goal_ = Goal::None;
        for (Node* a : {arrow.get(), edgeArrow.get()})
            if (a && a->activeSelf()) a->SetActive(false);
        return;
    }
    if (sites_.level.get() != level) FindSites(*level);
    const Vector3 from = p->position();
    Look(from);
    goal_ = ChooseGoal(view_);
    goalAt_ = goal_ == Goal::Car ? nearestCar_ : SitePosition(goal_);
    PlaceArrow(from);
    PlaceEdgeArrow();
    WatchForStandingStill(nearestCarDistance_);
}

void GoalGuide::Look(Vector3 from) {
    GuideView v;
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
            const std::string& key = site->node().name();
            if (record->Bridge->contains(key) && record->money >= record->Bridge->at(key))
                v.bridgePayable = true;
        }
    }
    v.ironWaiting = Waiting(sites_.ironFactory.get());
    v.partsWaiting = Waiting(sites_.partFactory.get());
    if (const UpgradePanel* panel = upgrades.get()) v.upgradeAffordable = panel->CanBuyAny();
    view_ = v;
    CountCars(from);
}

// A car lies beyond a closed bridge when it is farther along the yard (+z) than the bridge's
// purchase zone, which waits on the near bank.
void GoalGuide::CountCars(Vector3 from) {
    float closedAt = std::numeric_limits<float>::max();
    for (const auto& ref : sites_.bridges) {
        const CreateBridge* site = ref.get();
        const Node* bridge = site ? site->bridge.get() : nullptr;
        if (site && bridge && !bridge->activeSelf()) closedAt = std::min(closedAt, site->node().position().z);
    }
    nearestCarDistance_ = std::numeric_limits<float>::max();
    const LevelInit* init = sites_.cars.get();
    const Node* container = init ? init->carCollect.get() : nullptr;
    if (!container) return;
    for (const Node* car : container->children()) {
        if (!car->activeSelf()) continue;
        const Vector3 at = car->position();
        if (at.z > closedAt) {
            ++view_.carsBeyondBridge;
            continue;
        }
        ++view_.carsReachable;
        const float d = Flat(from, at);
        if (d < nearestCarDistance_) nearestCarDistance_ = d, nearestCar_ = at;
    }
    // Cars still to come count where their targets stand.
    if (init->isCreate)
        for (const auto& target : init->targets)
            if (const Node* t = target.get())
                ++(t->position().z > closedAt ? view_.carsBeyondBridge : view_.carsReachable);
}

bool GoalGuide::NearestMachine(Vector3 from, float reach, Vector3& at) const {
    bool found = false;
    for (const auto* site : {&sites_.recycler, &sites_.ironFactory, &sites_.partFactory, &sites_.sellPoint}) {
        const Node* n = site->get();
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
        site = sites_.recycler.get();
        break;
    case Goal::IronFactory:
        site = sites_.ironFactory.get();
        break;
    case Goal::PartFactory:
        site = sites_.partFactory.get();
        break;
    case Goal::SellPoint:
        site = sites_.sellPoint.get();
        break;
    case Goal::Upgrade:
        site = sites_.upgrade.get();
        break;
    case Goal::Finish:
        site = sites_.finish.get();
        break;
    case Goal::Bridge:
        for (const auto& ref : sites_.bridges)
            if (const CreateBridge* b = ref.get(); b && b->bridge && !b->bridge->activeSelf())
                site = &b->node();
        break;
    case Goal::Car:
    case Goal::None:
        break;
    }
    return site ? site->position() : goalAt_;
}

void GoalGuide::PlaceArrow(Vector3 from) {
    Node* a = arrow.get();
    if (!a) return;
    Vector3 to = goalAt_ - from;
    to.y = 0;
    const float distance = to.magnitude();
    const bool show = goal_ != Goal::None && distance > kArrivedDistance;
    if (a->activeSelf() != show) a->SetActive(show);
    if (!show) return;
    const Vector3 heading = to / distance;
    // A gentle bob along the way it points, so it reads as "this way" even when standing still.
    const float bob = 0.35f * std::sin(engine::Time::time() * 5.0f);
    a->SetPositionAndRotation({from.x + heading.x * (kArrowDistance + bob), from.y + 0.1f,
                               from.z + heading.z * (kArrowDistance + bob)},
                              engine::Quaternion::LookRotation(heading));
}

// The goal counts as in sight inside these bounds of the viewport: under the top bar, off the edges.
constexpr float kSightMargin = 0.04f;
constexpr float kSightTop = 0.78f;
// Where the edge arrow rides: a box a little inside the screen, round its middle.
constexpr float kEdgeX = 0.42f, kEdgeBottom = 0.08f, kEdgeTop = 0.74f;

void GoalGuide::PlaceEdgeArrow() {
    Node* a = edgeArrow.get();
    const engine::Camera* camera = engine::Camera::main();
    if (!a || !camera) return;
    const Vector3 seen = camera->WorldToViewportPoint(goalAt_);
    const bool inSight = seen.z > 0 && seen.x > kSightMargin && seen.x < 1 - kSightMargin &&
                         seen.y > kSightMargin && seen.y < kSightTop;
    const bool show = goal_ != Goal::None && !inSight;
    if (a->activeSelf() != show) a->SetActive(show);
    if (!show) return;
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
    place.setAnchoredPosition({dx * reach * size.x, (middleY - 0.5f + dy * reach) * size.y});
    const float angle = std::atan2(dy * size.y, dx * size.x) * 57.29578f;
    a->setLocalRotation(engine::Quaternion::Euler(0, 0, angle - 90.0f));
    a->setLocalScale(engine::Vector3::one() * (1.0f + 0.12f * std::sin(engine::Time::time() * 6.0f)));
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
