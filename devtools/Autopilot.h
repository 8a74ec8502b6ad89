#pragma once
// Drives the loader like a player who follows the guide: it heads where the pointer leads, through
// the joystick, and does there what the goal asks. On a car it circles until the car breaks; at a
// machine, a bridge's zone, the finish or a raft to board it stands still while the stop does its
// work; on the upgrade pad it taps the cheapest row it can buy. Where to go next is the guide's
// choice alone (GoalGuide's ChooseGoal). What is the autopilot's own is how it drives: it looks
// ahead for fences and turns away from them, backs off when it has been stuck for a while, heads
// for a docked raft's middle once the way's point lies by its deck, sweeps up fragments lying
// close to its way, and presses the next-level button when that shows.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

#include <vector>

namespace engine {
class Joystick;
}
class Attractable;
class FerryLanding;
class GoalGuide;

class Autopilot : public engine::Component {
    ENGINE_COMPONENT(Autopilot)
public:
    engine::Ref<engine::Node> player;
    engine::Ref<engine::Joystick> joystick;
    // Whose goal it drives to; found in the scene when not set.
    engine::Ref<GoalGuide> guide;
    // How far ahead it looks for fences, and how often.
    float lookAhead = 4.0f;
    float steerInterval = 0.1f;
    // Within this distance of a stop it stands still and waits.
    float arriveRadius = 1.5f;
    // A fragment this much nearer than the guide's car, or no farther than this, is swept up on
    // the way.
    float sweepReach = 6.0f;
    // The longest it chases one fragment before leaving it be.
    float longestChase = 20.0f;

    void Update() override;

    // Where it drives this frame, for tests and debugging.
    engine::Vector3 target() const { return target_; }
    // Standing still by choice at a stop.
    bool waiting() const { return waiting_; }
    // Sweeping up a fragment on its way.
    bool sweeping() const { return static_cast<bool>(sweeping_); }

private:
    GoalGuide* Guide();
    engine::Vector3 Steer(engine::Vector3 from, engine::Vector3 desired) const;
    bool Blocked(engine::Vector3 from, engine::Vector3 direction) const;
    void WatchForStuck(engine::Vector3 at, float dt, bool crushing);
    // A loose fragment worth the detour from the way to a car `carDrive` away; nullptr when none.
    engine::Node* FragmentNearby(const GoalGuide& g, float carDrive);
    // Where to head for instead of `waypoint` when that lies by a raft docked at the loader's bank:
    // the raft's middle; else `waypoint`.
    engine::Vector3 Aboard(engine::Vector3 at, engine::Vector3 waypoint);
    // On the upgrade pad: taps the cheapest row it can buy once the panel is up.
    void Upgrade(float dt);
    // Presses the next-level button when the level-complete panel shows.
    void PressNextLevel(float dt);
    bool GivenUp(const engine::Node& n) const;

    engine::Vector3 target_;
    // Stuck detection: where it was a while ago, and an escape heading while backing off.
    engine::Vector3 lastSample_;
    float sampleTimer_ = 0.0f;
    float stuckFor_ = 0.0f;
    float escapeTimer_ = 0.0f;
    engine::Vector3 escapeDirection_;
    float orbitSign_ = 1.0f;
    // The car it last circled on, by where it stood: a new car gets a fresh circling side.
    engine::Vector3 carAt_;
    bool onCar_ = false;
    // The last steering choice and the heading it was made for.
    engine::Vector3 steer_{0, 0, 1};
    engine::Vector3 steerFor_{0, 0, 1};
    float steerTimer_ = 0.0f;
    bool waiting_ = false;
    float pressTimer_ = 0.0f;
    // On the upgrade pad: how long it has stood there.
    float upgradeWait_ = 0.0f;
    // The fragment it is sweeping up, how long it has chased it, and those it gave up on (behind
    // a building, over a fence).
    engine::Ref<engine::Node> sweeping_;
    float chasedFor_ = 0.0f;
    float sweepTimer_ = 0.0f;
    std::vector<engine::Ref<engine::Node>> givenUp_;
    // Search results, kept so that looking for fragments allocates nothing.
    std::vector<Attractable*> foundFragments_;
    std::vector<FerryLanding*> foundLandings_;
};
