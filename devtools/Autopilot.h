#pragma once
// Drives the loader like a player would, through the joystick: it picks the nearest car, drives
// onto it and circles there until it breaks, sweeps up the fragments, and moves on. It looks
// ahead for fences and turns away from them, and backs off when it has been stuck for a while.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

namespace engine {
class Joystick;
}

class Autopilot : public engine::Component {
    ENGINE_COMPONENT(Autopilot)
public:
    engine::Ref<engine::Node> player;
    engine::Ref<engine::Joystick> joystick;
    // Seconds between two choices of target.
    float retargetInterval = 0.25f;
    // How far ahead it looks for fences, and how often.
    float lookAhead = 4.0f;
    float steerInterval = 0.1f;

    void Update() override;

    // What it is heading for, for tests and debugging.
    enum class Goal { None, Car, Fragment, Wander };
    Goal goal() const { return goal_; }
    engine::Vector3 target() const { return target_; }

private:
    void ChooseTarget(engine::Vector3 from);
    engine::Vector3 Steer(engine::Vector3 from, engine::Vector3 desired) const;
    bool Blocked(engine::Vector3 from, engine::Vector3 direction) const;
    void WatchForStuck(engine::Vector3 at, float dt);

    Goal goal_ = Goal::None;
    engine::Ref<engine::Node> targetNode_;
    engine::Vector3 target_;
    float retargetTimer_ = 0.0f;
    // Stuck detection: where it was a while ago, and an escape heading while backing off.
    engine::Vector3 lastSample_;
    float sampleTimer_ = 0.0f;
    float stuckFor_ = 0.0f;
    float escapeTimer_ = 0.0f;
    engine::Vector3 escapeDirection_;
    float orbitSign_ = 1.0f;
    // The last steering choice and the heading it was made for.
    engine::Vector3 steer_{0, 0, 1};
    engine::Vector3 steerFor_{0, 0, 1};
    float steerTimer_ = 0.0f;
};
