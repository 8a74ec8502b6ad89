#include "devtools/Autopilot.h"

#include "economy/MeshChange.h"
#include "economy/PartFactory.h"
#include "economy/RecycleFactory.h"
#include "economy/SellShop.h"
#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Joystick.h"
#include "platform/physics/LayerMask.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/LevelComplete.h"
#include "vehicle/CreateBridge.h"
#include "vehicle/Attractable.h"
#include "vehicle/LoadCarManager.h"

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

// The water a bridge spans, along z, and the bridge's middle across it.
struct Crossing {
    float nearZ, farZ, x;
    bool open;
};

// A bridge of the level in play (levels sent away stay in the scene, switched off).
bool InPlay(const CreateBridge& site) {
    const engine::Node* bridge = site.bridge.get();
    const engine::Node* level = bridge ? bridge->parent() : site.node().parent();
    return level && level->activeInHierarchy();
}

Crossing CrossingOf(const CreateBridge& site) {
    const engine::Node* bridge = site.bridge.get();
    const Vector3 zone = site.node().position();
    // The zone waits on the near bank; the bridge's middle lies over the middle of the water.
    const float middle = bridge ? bridge->position().z : zone.z + 6.0f;
    const float nearZ = zone.z + 2.5f;
    return {nearZ, middle + (middle - nearZ), bridge ? bridge->position().x : zone.x,
            bridge && bridge->activeInHierarchy()};
}

} // namespace

void Autopilot::Update() {
    engine::Node* p = player.get();
    engine::Joystick* stick = joystick.get();
    if (!p || !stick) return;
    const float dt = engine::Time::deltaTime();
    const Vector3 at = p->position();
    PressNextLevel(engine::Time::unscaledDeltaTime());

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
            const float d = Flat(n.position() - from).magnitude();
            if (d < bestFragment) bestFragment = d, fragment = &n;
        }
    }
    float bestCar = std::numeric_limits<float>::max();
    engine::Node* car = nullptr;
    scene().FindObjectsOfType(foundCars_);
    for (MeshChange* m : foundCars_) {
        if (m->isPressed || !Reachable(from, m->node().position()) || GivenUp(m->node())) continue;
        const float d = Flat(m->node().position() - from).magnitude();
        if (d < bestCar) bestCar = d, car = &m->node();
    }
    // Fragments lying about are swept up first unless a car is much closer.
    if (CargoFull()) {
        NextStop();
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
        const auto mouths = scene().FindNodesWithTag(NameManager::Recycle);
        return mouths.empty() ? nullptr : mouths.front();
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

bool Autopilot::Reachable(Vector3 from, Vector3 to) const {
    // Below the yard, or far outside it: fallen off the world.
    if (to.y < -2.0f || Flat(to - from).magnitude() > 200.0f) return false;
    for (const auto& ref : sites_) {
        const CreateBridge* site = ref.get();
        if (!site || !InPlay(*site)) continue;
        const Crossing c = CrossingOf(*site);
        const bool fromFar = from.z > c.farZ - 1.0f, toFar = to.z > c.farZ - 1.0f;
        const bool fromNear = from.z < c.nearZ + 1.0f, toNear = to.z < c.nearZ + 1.0f;
        if (!c.open && ((fromNear && toFar) || (fromFar && toNear))) return false;
    }
    return true;
}

Vector3 Autopilot::Route(Vector3 from, Vector3 to) const {
    for (const auto& ref : sites_) {
        const CreateBridge* site = ref.get();
        if (!site || !InPlay(*site)) continue;
        const Crossing c = CrossingOf(*site);
        if (!c.open) continue;
        const bool fromFar = from.z > c.nearZ, toFar = to.z > c.farZ;
        const bool toNear = to.z < c.nearZ;
        if (!fromFar && toFar) {
            // Line up with the bridge on the near bank, then drive straight over.
            const bool lined = std::fabs(from.x - c.x) < 1.2f && from.z > c.nearZ - 6.0f;
            return lined ? Vector3{c.x, 0, c.farZ + 5.0f} : Vector3{c.x, 0, c.nearZ - 5.0f};
        }
        if (from.z > c.nearZ - 1.0f && toNear) {
            const bool lined = std::fabs(from.x - c.x) < 1.2f && from.z < c.farZ + 6.0f;
            return lined ? Vector3{c.x, 0, c.nearZ - 5.0f} : Vector3{c.x, 0, c.farZ + 5.0f};
        }
    }
    return to;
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
    const auto zones = scene().FindNodesWithTag(NameManager::Completed);
    return zones.empty() ? nullptr : zones.front();
}

void Autopilot::PressNextLevel(float dt) {
    pressTimer_ -= dt;
    if (pressTimer_ > 0.0f) return;
    pressTimer_ = 1.0f;
    const LevelComplete* panel = scene().FindObjectOfType<LevelComplete>();
    if (!panel || panel->node().childCount() < 2) return;
    // Tap the button where a player would: its middle on the screen.
    engine::Node* button = panel->node().GetChild(1);
    if (!button->activeInHierarchy()) return;
    if (const auto* rect = button->GetComponent<engine::RectTransform>()) engine::Input::Tap(rect->worldRect().center());
}

bool Autopilot::GivenUp(const engine::Node& n) const {
    for (const auto& r : given_up_)
        if (r.get() == &n) return true;
    return false;
}
