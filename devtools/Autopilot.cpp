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
#include "platform/physics/Physics.h"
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

} // namespace

void Autopilot::Update() {
    engine::Node* p = player.get();
    engine::Joystick* stick = joystick.get();
    if (!p || !stick) return;
    const float dt = engine::Time::deltaTime();
    const Vector3 at = p->position();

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

    Vector3 desired = Flat(target_ - at);
    const float distance = desired.magnitude();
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
    float bestFragment = std::numeric_limits<float>::max();
    engine::Node* fragment = nullptr;
    if (!CargoFull()) {
        for (Attractable* a : scene().FindObjectsOfType<Attractable>()) {
            engine::Node& n = a->node();
            // Aboard, or on its way into the recycler: not to be picked up.
            if (n.IsChildOf(p) || !n.CompareTag(NameManager::Car)) continue;
            const float d = Flat(n.position() - from).magnitude();
            if (d < bestFragment) bestFragment = d, fragment = &n;
        }
    }
    float bestCar = std::numeric_limits<float>::max();
    engine::Node* car = nullptr;
    for (MeshChange* m : scene().FindObjectsOfType<MeshChange>()) {
        if (m->isPressed) continue;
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
