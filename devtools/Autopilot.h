#pragma once
// Drives the loader like a player would, through the joystick: it picks the nearest car, drives
// onto it and circles there until it breaks, sweeps up the fragments, and moves on. It looks
// ahead for fences and turns away from them, and backs off when it has been stuck for a while.
// When the cargo is full, or nothing is left to crush with cargo aboard, it makes a delivery round:
// it waits in the recycler's mouth until the stack is empty, then stops at the iron factory, hands
// in its iron and collects parts at the part factory, and sells its parts at the sell point.
// It finds its way on the level's walk map: round fences and buildings, over open bridges, and
// aboard a raft from the bank where the raft lies. A car beyond a closed bridge is out of reach
// until the bridge is paid off, which it does by waiting in the bridge's zone with money in hand.
// Whenever it can afford an upgrade and still keep what the level's closed bridges cost, it drives
// to the upgrade pad and taps the cheapest one. With every car crushed it drives to the finish,
// and it presses the next-level button when that shows.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

#include <vector>

namespace engine {
class Joystick;
}
class Attractable;
class CreateBridge;
class LevelMap;
class MeshChange;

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
    enum class Goal { None, Car, Fragment, Wander, Deliver, PayBridge, Finish, Upgrade };
    Goal goal() const { return goal_; }
    // The stops of a delivery round, in the order they are driven to.
    enum class Stop { None, Recycler, IronFactory, PartFactory, SellPoint };
    Stop stop() const { return stop_; }
    // Within this distance of a stop's centre it stands still and waits.
    float arriveRadius = 1.5f;
    // The longest it waits at one stop, in case the stop never finishes (a full stock).
    float longestWait = 30.0f;
    // The longest it chases one piece or car before leaving it be.
    float longestChase = 20.0f;
    engine::Vector3 target() const { return target_; }

private:
    void ChooseTarget(engine::Vector3 from);
    engine::Vector3 Steer(engine::Vector3 from, engine::Vector3 desired) const;
    bool Blocked(engine::Vector3 from, engine::Vector3 direction) const;
    void WatchForStuck(engine::Vector3 at, float dt);
    // Drives the round: true while it is standing at a stop this frame.
    bool Deliver(engine::Vector3 at, float dt);
    void NextStop();
    bool StopFinished() const;
    engine::Node* StopNode(Stop stop) const;
    // Whether the way from `from` to `to` crosses water that no open bridge spans.
    bool Reachable(engine::Vector3 from, engine::Vector3 to) const;
    // How far the drive from `from` to `to` is, round whatever stands between.
    float DriveDistance(engine::Vector3 from, engine::Vector3 to) const;
    // Where to drive next on the way to `to`: the farthest point of the way still in plain sight.
    engine::Vector3 Route(engine::Vector3 from, engine::Vector3 to) const;
    // A bridge still to be paid off, or nullptr.
    engine::Node* ClosedBridgeZone() const;
    engine::Node* FinishZone() const;
    // Presses the next-level button when the level-complete panel shows.
    void PressNextLevel(float dt);
    // The walk map of the level in play, flooded from where the loader stands now and then.
    LevelMap* CurrentMap();
    void FloodFrom(engine::Vector3 at);
    // The buy button of the cheapest upgrade it can afford now, keeping the money that closed
    // bridges still need; nullptr when none.
    engine::Node* AffordableUpgrade() const;
    engine::Node* UpgradeZone() const;
    // On the upgrade pad: taps the chosen button once the panel is up; true while there.
    bool Upgrade(engine::Vector3 at, float dt);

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
    // The delivery round: the stop it is heading for or waiting at, and how long it has waited.
    Stop stop_ = Stop::None;
    float waited_ = 0.0f;
    bool waiting_ = false;
    float pressTimer_ = 0.0f;
    // Pieces and cars it chased too long without reaching (behind a building, over a fence).
    std::vector<engine::Ref<engine::Node>> given_up_;
    engine::Ref<engine::Node> chasing_;
    float chasedFor_ = 0.0f;
    float lastRetry_ = 0.0f;
    // The bridges of the scene, looked up when it chooses a target rather than every frame.
    std::vector<engine::Ref<CreateBridge>> sites_;
    // Search results, kept so that choosing a target allocates nothing.
    std::vector<CreateBridge*> foundSites_;
    mutable std::vector<Attractable*> foundFragments_;
    mutable std::vector<MeshChange*> foundCars_;
    mutable std::vector<engine::Node*> foundNodes_;
    // The level's walk map and when it was last flooded from the loader.
    engine::Ref<LevelMap> map_;
    engine::Ref<engine::Node> mapLevel_;
    float floodTimer_ = 0.0f;
    engine::Vector3 floodedAt_;
    bool flooded_ = false;
    // On the upgrade pad: how long it has stood there.
    float upgradeWait_ = 0.0f;
    bool GivenUp(const engine::Node& n) const;
};
