#include "devtools/Autopilot.h"

#include "economy/MeshChange.h"
#include "economy/PartFactory.h"
#include "economy/RecycleFactory.h"
#include "economy/SellShop.h"
#include "foundation/DataManager.h"
#include "foundation/LevelManager.h"
#include "foundation/LevelMap.h"
#include "foundation/NameManager.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/LevelComplete.h"
#include "ui/UpgradePanel.h"
#include "vehicle/Attractable.h"
#include "vehicle/CreateBridge.h"
#include "vehicle/LoadCarManager.h"

#include <cctype>
#include <cmath>
#include <limits>

using engine::Vector3;

namespace {

Vector3 Flat(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

Vector3 Turn(Vector3 v, float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    // A positive turn goes from forward (+Z) toward right (+X), as the world's yaw does.
    return {v.x * c + v.z * s, 0.0f, -v.x * s + v.z * c};
}

bool CargoFull() {
    return DataManager::gameData && LoadCarManager::carCount >= DataManager::gameData->loadCarCount;
}

engine::Vector2 Plan(Vector3 v) {
    return {v.x, v.z};
}

// The whole number in a label ("$400" reads 400); -1 when it holds none ("Max").
std::int64_t NumberIn(const std::string& text) {
    std::int64_t n = -1;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) n = (n < 0 ? 0 : n) * 10 + (c - '0');
    return n;
}

void TapOn(const engine::Node& n) {
    if (const auto* rect = n.GetComponent<engine::RectTransform>())
        engine::Input::Tap(rect->worldRect().center());
}

} // namespace

void Autopilot::Update() {
    engine::Node* p = player.get();
    engine::Joystick* stick = joystick.get();
    if (!p || !stick) return;
    const float dt = engine::Time::deltaTime();
    const Vector3 at = p->position();
    PressNextLevel(engine::Time::unscaledDeltaTime());
    if (p->parent()) {
        // Aboard a raft: sit still until it lands.
        stick->SetScriptedAxes(0.0f, 0.0f);
        return;
    }
    // A flood costs about half a millisecond: it is redone once the loader has moved 3 units from
    // where the last began, or a second later (a bridge opened, a raft moved).
    floodTimer_ -= dt;
    if (!flooded_ || floodTimer_ <= 0.0f || Flat(at - floodedAt_).sqrMagnitude() > 9.0f) {
        floodTimer_ = 1.0f;
        floodedAt_ = at;
        FloodFrom(at);
    }

    retargetTimer_ -= dt;
    if (stop_ == Stop::None &&
        (retargetTimer_ <= 0.0f || !targetNode_ || !targetNode_->activeInHierarchy())) {
        ChooseTarget(at);
        retargetTimer_ = retargetInterval;
    }
    if (stop_ != Stop::None && Deliver(at, dt)) {
        stick->SetScriptedAxes(0.0f, 0.0f);
        return;
    }
    if (targetNode_) target_ = targetNode_->position();
    if (goal_ == Goal::Upgrade && Upgrade(at, dt)) {
        stick->SetScriptedAxes(0.0f, 0.0f);
        return;
    }
    if (goal_ == Goal::Car || goal_ == Goal::Fragment) {
        if (targetNode_ != chasing_) chasing_ = targetNode_, chasedFor_ = 0.0f;
        chasedFor_ += dt;
        if (chasedFor_ > longestChase) {
            given_up_.push_back(chasing_);
            chasing_ = nullptr;
            retargetTimer_ = 0.0f;
        }
    }

    const Vector3 waypoint = Route(at, target_);
    Vector3 desired = Flat(waypoint - at);
    const float distance = desired.magnitude();
    const bool onWay = Flat(waypoint - target_).sqrMagnitude() > 1e-6f;
    if ((goal_ == Goal::PayBridge || goal_ == Goal::Finish) && !onWay && distance < arriveRadius) {
        // In the zone: stand still while the bridge is paid off or the level ends.
        stick->SetScriptedAxes(0.0f, 0.0f);
        return;
    }
    if (goal_ == Goal::Car && distance < 2.5f) {
        // On the car: keep driving in a tight circle so it is crushed, drifting back to its middle.
        desired = Turn(desired.normalized(), 90.0f * orbitSign_) + desired.normalized() * (distance / 2.5f);
    }
    WatchForStuck(at, dt);
    if (escapeTimer_ > 0.0f) desired = escapeDirection_;
    if (desired.sqrMagnitude() < 1e-6f) desired = Flat(p->forward());
    // Looking ahead for fences costs line casts; a few times a second is plenty at driving speed.
    steerTimer_ -= dt;
    if (steerTimer_ <= 0.0f || Vector3::Angle(desired, steerFor_) > 20.0f) {
        steerTimer_ = steerInterval;
        steerFor_ = desired.normalized();
        steer_ = Steer(at, steerFor_);
    }
    stick->SetScriptedAxes(steer_.x, steer_.z);
}

void Autopilot::ChooseTarget(Vector3 from) {
    engine::Node* p = player.get();
    sites_.clear();
    scene().FindObjectsOfType(foundSites_, true);
    for (CreateBridge* site : foundSites_) sites_.push_back(site);
    float bestFragment = std::numeric_limits<float>::max();
    engine::Node* fragment = nullptr;
    if (!CargoFull()) {
        scene().FindObjectsOfType(foundFragments_);
        for (Attractable* a : foundFragments_) {
            engine::Node& n = a->node();
            // Aboard, or on its way into the recycler: not to be picked up.
            if (n.IsChildOf(p) || !n.CompareTag(NameManager::Car)) continue;
            if (!Reachable(from, n.position()) || GivenUp(n)) continue;
            const float d = DriveDistance(from, n.position());
            if (d < bestFragment) bestFragment = d, fragment = &n;
        }
    }
    float bestCar = std::numeric_limits<float>::max();
    engine::Node* car = nullptr;
    scene().FindObjectsOfType(foundCars_);
    for (MeshChange* m : foundCars_) {
        if (m->isPressed || !Reachable(from, m->node().position()) || GivenUp(m->node())) continue;
        const float d = DriveDistance(from, m->node().position());
        if (d < bestCar) bestCar = d, car = &m->node();
    }
    // Fragments lying about are swept up first unless a car is much closer. Upgrades come first of
    // all, as long as what is left to earn on this side still pays the bridges.
    if (CargoFull()) {
        NextStop();
    } else if (engine::Node* pad = UpgradeZone(); pad && AffordableUpgrade()) {
        if (goal_ != Goal::Upgrade) upgradeWait_ = 0.0f;
        goal_ = Goal::Upgrade;
        targetNode_ = pad;
    } else if (fragment && bestFragment < bestCar + 6.0f) {
        goal_ = Goal::Fragment;
        targetNode_ = fragment;
    } else if (car) {
        if (goal_ != Goal::Car || targetNode_ != car)
            orbitSign_ = engine::Random::value() < 0.5f ? -1.0f : 1.0f;
        goal_ = Goal::Car;
        targetNode_ = car;
    } else if (LoadCarManager::carCount > 0) {
        // Nothing left to crush or sweep up: time to cash in what is aboard.
        NextStop();
    } else if (engine::Node* bridge = ClosedBridgeZone();
               bridge && DataManager::gameData && DataManager::gameData->money > 0) {
        goal_ = Goal::PayBridge;
        targetNode_ = bridge;
    } else if (!given_up_.empty() && engine::Time::time() - lastRetry_ > 30.0f) {
        // Nothing else to do: try again what it gave up on, now from wherever it stands.
        given_up_.clear();
        lastRetry_ = engine::Time::time();
        retargetTimer_ = 0.0f;
    } else if (engine::Node* finish = FinishZone(); finish && !car && !ClosedBridgeZone()) {
        goal_ = Goal::Finish;
        targetNode_ = finish;
    } else {
        // Nothing to do: roam toward the yard's middle and wait for more cars.
        goal_ = Goal::Wander;
        targetNode_ = nullptr;
        target_ = Vector3{0, 0, 20};
    }
}

bool Autopilot::Blocked(Vector3 from, Vector3 direction) const {
    const int walls = engine::LayerMask::GetMask("Wall");
    const Vector3 eye = from + Vector3{0, 0.8f, 0};
    return engine::Physics::Linecast(eye, eye + direction * lookAhead, walls);
}

Vector3 Autopilot::Steer(Vector3 from, Vector3 desired) const {
    if (!Blocked(from, desired)) return desired;
    // Try ever wider turns, alternating sides, until the way ahead is clear.
    for (float turn : {35.0f, -35.0f, 70.0f, -70.0f, 110.0f, -110.0f, 150.0f, -150.0f}) {
        const Vector3 option = Turn(desired, turn * orbitSign_);
        if (!Blocked(from, option)) return option;
    }
    return -desired;
}

void Autopilot::WatchForStuck(Vector3 at, float dt) {
    if (escapeTimer_ > 0.0f) {
        escapeTimer_ -= dt;
        return;
    }
    sampleTimer_ += dt;
    if (sampleTimer_ < 0.5f) return;
    const float moved = Flat(at - lastSample_).magnitude();
    lastSample_ = at;
    sampleTimer_ = 0.0f;
    // Circling on a car moves little on purpose; elsewhere standing still means stuck.
    const bool crushing = goal_ == Goal::Car && Flat(target_ - at).magnitude() < 3.0f;
    if (waiting_) stuckFor_ = 0.0f;
    stuckFor_ = (moved < 0.4f && !crushing) ? stuckFor_ + 0.5f : 0.0f;
    if (stuckFor_ >= 1.5f) {
        stuckFor_ = 0.0f;
        escapeTimer_ = 1.2f;
        escapeDirection_ =
            Turn(Flat(player->forward()).normalized(), 180.0f + engine::Random::Range(-60.0f, 60.0f));
        retargetTimer_ = 0.0f;
    }
}

engine::Node* Autopilot::StopNode(Stop stop) const {
    engine::Component* machine = nullptr;
    switch (stop) {
    case Stop::None:
        return nullptr;
    case Stop::Recycler: {
        return scene().FindWithTag(NameManager::Recycle);
    }
    case Stop::IronFactory:
        machine = scene().FindObjectOfType<RecycleFactory>();
        break;
    case Stop::PartFactory:
        machine = scene().FindObjectOfType<PartFactory>();
        break;
    case Stop::SellPoint:
        machine = scene().FindObjectOfType<SellShop>();
        break;
    }
    return machine ? &machine->node() : nullptr;
}

void Autopilot::NextStop() {
    waited_ = 0.0f;
    waiting_ = false;
    // Stops the level does not have are passed over; after the sell point the round is over.
    do {
        stop_ = stop_ == Stop::SellPoint ? Stop::None : static_cast<Stop>(static_cast<int>(stop_) + 1);
    } while (stop_ != Stop::None && !StopNode(stop_));
    if (stop_ == Stop::None) {
        goal_ = Goal::None;
        retargetTimer_ = 0.0f;
        return;
    }
    goal_ = Goal::Deliver;
    targetNode_ = StopNode(stop_);
}

bool Autopilot::StopFinished() const {
    const GameData* data = DataManager::gameData.get();
    if (!data) return true;
    switch (stop_) {
    case Stop::Recycler:
        return LoadCarManager::carCount <= 0 ||
               data->RecycleData->CurrentCapacity >= data->RecycleData->MaxCapacity;
    case Stop::IronFactory:
        return waited_ >= 1.0f;
    case Stop::PartFactory:
        return waited_ >= 1.0f &&
               (data->iron <= 0 || data->FactoryData->CurrentCapacity >= data->FactoryData->MaxCapacity);
    case Stop::SellPoint:
        return data->part <= 0;
    case Stop::None:
        return true;
    }
    return true;
}

bool Autopilot::Deliver(Vector3 at, float dt) {
    engine::Node* stop = targetNode_.get();
    if (!stop) {
        NextStop();
        return false;
    }
    target_ = stop->position();
    // Once standing in the zone it stays put; only a real push out of it sends it back in.
    const float distance = Flat(target_ - at).magnitude();
    waiting_ = distance < (waiting_ ? arriveRadius * 2.0f : arriveRadius);
    if (!waiting_) return false;
    waited_ += dt;
    if (StopFinished() || waited_ >= longestWait) NextStop();
    return true;
}

bool Autopilot::Reachable(Vector3 /*from*/, Vector3 to) const {
    // Below the yard: fallen off the world.
    if (to.y < -2.0f) return false;
    const LevelMap* plan = map_.get();
    const engine::Node* level = mapLevel_.get();
    if (!plan || !level || !flooded_) return true;
    return const_cast<LevelMap*>(plan)->map().Reached(Plan(level->InverseTransformPoint(to)), 1.5f);
}

Vector3 Autopilot::Route(Vector3 from, Vector3 to) const {
    LevelMap* plan = map_.get();
    const engine::Node* level = mapLevel_.get();
    if (!plan || !level || !flooded_ || Flat(to - from).magnitude() < 3.0f) return to;
    WalkMap& map = plan->map();
    const engine::Vector2 here = Plan(level->InverseTransformPoint(from));
    const std::vector<engine::Vector2>& way = map.WayBack(Plan(level->InverseTransformPoint(to)), 1.5f);
    if (way.empty()) return to;
    if (map.Clear(here, way.front())) return to;
    // From the loader's end of the way, the farthest point still in plain sight, short of a ride.
    engine::Vector2 best = way.back();
    const float jump = map.cell() * 2.0f;
    for (std::size_t i = way.size(); i-- > 0;) {
        const engine::Vector2 p = way[i];
        if (i + 1 < way.size()) {
            const engine::Vector2 q = way[i + 1];
            // A ride on a raft: drive onto the raft where it lies and wait there.
            if ((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) > jump * jump) break;
        }
        const float dx = p.x - here.x, dy = p.y - here.y;
        if (dx * dx + dy * dy > 144.0f) break;
        if (i % 2 == 0 && !map.Clear(here, p)) break;
        best = p;
    }
    return level->TransformPoint({best.x, 0.0f, best.y});
}

float Autopilot::DriveDistance(Vector3 from, Vector3 to) const {
    const LevelMap* plan = map_.get();
    const engine::Node* level = mapLevel_.get();
    if (plan && level && flooded_) {
        const float d =
            const_cast<LevelMap*>(plan)->map().Distance(Plan(level->InverseTransformPoint(to)), 1.5f);
        if (d >= 0.0f) return d;
    }
    return Flat(to - from).magnitude();
}

LevelMap* Autopilot::CurrentMap() {
    const auto* manager = scene().FindObjectOfType<LevelManager>();
    engine::Node* level = manager ? manager->currentLevel.get() : nullptr;
    if (level != mapLevel_.get()) {
        mapLevel_ = level;
        map_ = level ? level->GetComponent<LevelMap>() : nullptr;
        flooded_ = false;
    }
    return map_.get();
}

void Autopilot::FloodFrom(Vector3 at) {
    LevelMap* plan = CurrentMap();
    const engine::Node* level = mapLevel_.get();
    if (!plan || !level) return;
    flooded_ = plan->map().Flood(Plan(level->InverseTransformPoint(at)), plan->Passage());
}

engine::Node* Autopilot::UpgradeZone() const {
    const engine::Node* level = mapLevel_.get();
    if (!level) return nullptr;
    scene().FindNodesWithTag(NameManager::Upgrade, foundNodes_);
    for (engine::Node* zone : foundNodes_)
        if (zone->IsChildOf(level) && Reachable(player->position(), zone->position())) return zone;
    return nullptr;
}

engine::Node* Autopilot::AffordableUpgrade() const {
    const GameData* data = DataManager::gameData.get();
    const auto* panel = scene().FindObjectOfType<UpgradePanel>();
    if (!data || !panel) return nullptr;
    // Rows at their limit are passed over, whatever their label says.
    const bool open[] = {data->maxSpeed + engine::Decimal::Parse("0.5") <= DataManager::maxSpeed,
                         engine::Decimal(data->loadCarCount) + 60 <= DataManager::maxLoadCarCount,
                         data->weight + 1 <= DataManager::maxWeight};
    // Money kept back: what the closed bridges still cost beyond what this side still brings in.
    double reserve = 0.0;
    for (const auto& ref : sites_) {
        const CreateBridge* site = ref.get();
        const engine::Text* label = site ? site->costMoney.get() : nullptr;
        if (site && site->isActiveAndEnabled() && label && site->bridge && !site->bridge->activeInHierarchy())
            reserve += static_cast<double>(std::max<std::int64_t>(0, NumberIn(label->text())));
    }
    if (reserve > 0.0) {
        // A piece brings a quarter of a part through the factories, and its share of the payouts.
        auto worth = [](std::int32_t coins, std::int32_t parts) {
            return coins / 30.0 + parts / 35.0 + 0.25;
        };
        const Vector3 from = player->position();
        double income = 0.0;
        scene().FindObjectsOfType(foundCars_);
        for (const MeshChange* m : foundCars_)
            if (!m->isPressed && Reachable(from, m->node().position()))
                income += 8.0 * worth(m->coinCount, m->partCount);
        scene().FindObjectsOfType(foundFragments_);
        for (const Attractable* a : foundFragments_)
            if (a->node().CompareTag(NameManager::Car) && Reachable(from, a->node().position()))
                income += worth(a->coinCount, a->partCount);
        reserve = std::max(0.0, reserve - income * 0.7);
    }
    engine::Node* best = nullptr;
    std::int64_t bestPrice = 0;
    // Weight first on equal prices: it crushes faster, then capacity, then speed.
    for (int row : {2, 1, 0}) {
        if (!open[row] || static_cast<int>(panel->node().childCount()) <= row) continue;
        engine::Node* button = panel->node().GetChild(row)->Find(NameManager::UIUpgradeBtn);
        if (!button || button->childCount() == 0) continue;
        const auto* label = button->GetChild(0)->GetComponent<engine::Text>();
        const std::int64_t price = label ? NumberIn(label->text()) : -1;
        if (price < 0 || static_cast<double>(data->money - price) < reserve || (best && price >= bestPrice))
            continue;
        best = button;
        bestPrice = price;
    }
    return best;
}

bool Autopilot::Upgrade(Vector3 at, float dt) {
    if (Flat(target_ - at).magnitude() > arriveRadius * 2.0f) return false;
    upgradeWait_ += dt;
    // The panel takes a second to slide up; then one tap, and a look at what else is affordable.
    if (upgradeWait_ > 1.5f) {
        engine::Node* button = AffordableUpgrade();
        if (button) TapOn(*button);
        upgradeWait_ = 1.0f;
        if (!button) {
            goal_ = Goal::None;
            targetNode_ = nullptr;
            retargetTimer_ = 0.0f;
            return false;
        }
    }
    return true;
}

engine::Node* Autopilot::ClosedBridgeZone() const {
    for (const auto& ref : sites_) {
        CreateBridge* site = ref.get();
        if (!site || !site->isActiveAndEnabled()) continue;
        const engine::Node* bridge = site->bridge.get();
        if (bridge && !bridge->activeInHierarchy()) return &site->node();
    }
    return nullptr;
}

engine::Node* Autopilot::FinishZone() const {
    return scene().FindWithTag(NameManager::Completed);
}

void Autopilot::PressNextLevel(float dt) {
    pressTimer_ -= dt;
    if (pressTimer_ > 0.0f) return;
    pressTimer_ = 1.0f;
    const LevelComplete* panel = scene().FindObjectOfType<LevelComplete>();
    if (!panel || panel->node().childCount() < 2) return;
    // Tap the button where a player would: its middle on the screen.
    engine::Node* button = panel->node().GetChild(1);
    if (button->activeInHierarchy()) TapOn(*button);
}

bool Autopilot::GivenUp(const engine::Node& n) const {
    for (const auto& r : given_up_)
        if (r.get() == &n) return true;
    return false;
}
