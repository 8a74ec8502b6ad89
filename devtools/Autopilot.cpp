#include "devtools/Autopilot.h"

#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/GoalGuide.h"
#include "ui/LevelComplete.h"
#include "ui/UpgradePanel.h"
#include "vehicle/Attractable.h"
#include "vehicle/FerryLanding.h"
#include "vehicle/LoadCarManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

using engine::Vector3;

namespace {

// Closer than this to the car it is led to, it circles on it.
constexpr float kOnCar = 2.5f;
// A way point this near a raft's deck, with the loader this near the point, leads aboard.
constexpr float kByTheDeck = 1.5f;
constexpr float kBoarding = 4.0f;
// A fragment farther than this in a straight line is left to the guide: the sweep steers straight.
constexpr float kSweepSight = 12.0f;
// A piece lying this far below the loader is out of its reach.
constexpr float kBelowReach = 3.0f;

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

void TapOn(const engine::Node& n) {
    if (const auto* rect = n.GetComponent<engine::RectTransform>())
        engine::Input::Tap(rect->worldRect().center());
}

} // namespace

GoalGuide* Autopilot::Guide() {
    if (!guide) guide = scene().FindObjectOfType<GoalGuide>();
    return guide.get();
}

void Autopilot::Update() {
    engine::Node* p = player.get();
    engine::Joystick* stick = joystick.get();
    if (!p || !stick) return;
    const float dt = engine::Time::deltaTime();
    const Vector3 at = p->position();
    PressNextLevel(engine::Time::unscaledDeltaTime());
    const GoalGuide* g = Guide();
    const Goal goal = g ? g->goal() : Goal::None;
    // Aboard a raft it sits still until it lands; with nowhere to go it waits for the guide.
    if (p->parent() || goal == Goal::None) {
        stick->SetScriptedAxes(0.0f, 0.0f);
        return;
    }
    const Vector3 goalAt = g->goalPosition();
    Vector3 waypoint = g->leadPosition();
    target_ = goalAt;

    // Fragments close to the way to a car are swept up first.
    if (goal == Goal::Car && !CargoFull()) {
        sweepTimer_ -= dt;
        engine::Node* chased = sweeping_.get();
        if (sweepTimer_ <= 0.0f || !chased || !chased->activeInHierarchy() || chased->IsChildOf(p)) {
            sweepTimer_ = 0.25f;
            float carDrive = 0.0f;
            g->ReachableNow(goalAt, carDrive);
            engine::Node* next = FragmentNearby(*g, carDrive);
            if (next != chased) chasedFor_ = 0.0f;
            sweeping_ = next;
        }
    } else {
        sweeping_ = nullptr;
    }
    if (engine::Node* chased = sweeping_.get()) {
        chasedFor_ += dt;
        if (chasedFor_ > longestChase) {
            // Swept-up and destroyed fragments leave nothing to remember.
            std::erase_if(givenUp_, [](const engine::Ref<engine::Node>& r) { return !r; });
            givenUp_.emplace_back(chased);
            sweeping_ = nullptr;
        } else {
            target_ = waypoint = chased->position();
        }
    }

    // Into a raft landing's narrow gap the guide's point may stay at the gap's mouth, by the wheels,
    // not yet the raft to board: turned to from there, the loader swung round and wedged itself
    // across the gap for seconds. The way goes aboard there, so it drives for the raft's middle,
    // where the ride begins.
    if (!sweeping_ && !g->leadIsStop() && Flat(waypoint - goalAt).sqrMagnitude() > 1e-6f)
        waypoint = Aboard(at, waypoint);
    Vector3 desired = Flat(waypoint - at);
    const float distance = desired.magnitude();
    // At the end of the way for now it waits: a machine, a zone, or a raft to board on the way to
    // a car; a car itself is driven onto.
    const bool leadIsGoal = Flat(waypoint - goalAt).sqrMagnitude() < 1e-6f;
    const bool drivesOnto = goal == Goal::Car || goal == Goal::Fragment;
    const bool stop = !sweeping_ && g->leadIsStop() && (!leadIsGoal || !drivesOnto);
    // Once standing there it stays put; only a real push out of it sends it back in.
    waiting_ = stop && distance < (waiting_ ? arriveRadius * 2.0f : arriveRadius);
    if (waiting_) {
        if (goal == Goal::Upgrade && leadIsGoal) Upgrade(dt);
        stuckFor_ = sampleTimer_ = 0.0f;
        lastSample_ = at;
        stick->SetScriptedAxes(0.0f, 0.0f);
        return;
    }
    upgradeWait_ = 0.0f;
    // On the car itself, not merely near the point the way bends at: a way squeezed through a gap
    // keeps that point close by, and circling there (which never counts as stuck) went on for good.
    const bool crushing =
        goal == Goal::Car && !sweeping_ && distance < kOnCar && Flat(goalAt - at).magnitude() < kOnCar;
    if (crushing) {
        if (!onCar_ || Flat(goalAt - carAt_).magnitude() > kOnCar)
            orbitSign_ = engine::Random::value() < 0.5f ? -1.0f : 1.0f;
        // On the car: keep driving in a tight circle so it is crushed, drifting back to its middle.
        desired = Turn(desired.normalized(), 90.0f * orbitSign_) + desired.normalized() * (distance / kOnCar);
        carAt_ = goalAt;
    }
    onCar_ = crushing;
    WatchForStuck(at, dt, crushing);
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

Vector3 Autopilot::Aboard(Vector3 at, Vector3 waypoint) {
    if (Flat(waypoint - at).magnitude() > kBoarding) return waypoint;
    scene().FindObjectsOfType(foundLandings_);
    for (const FerryLanding* landing : foundLandings_) {
        const engine::Node* raft = landing->ferry.get();
        const engine::Node* stop = landing->stop.get();
        const auto* deck = raft ? raft->GetComponent<engine::BoxCollider>() : nullptr;
        if (!deck || !stop || Flat(raft->position() - stop->position()).magnitude() > 0.05f) continue;
        // Docked here; the loader off its deck, the point by it and nearer it than the loader (not
        // the way off the deck after a ride).
        const Vector3 half = deck->size() * 0.5f;
        const Vector3 loader = Flat(raft->InverseTransformPoint(at));
        const Vector3 point = Flat(raft->InverseTransformPoint(waypoint));
        const bool onDeck = std::abs(loader.x) <= half.x && std::abs(loader.z) <= half.z;
        const bool byDeck =
            std::abs(point.x) <= half.x + kByTheDeck && std::abs(point.z) <= half.z + kByTheDeck;
        if (!onDeck && byDeck && point.magnitude() < loader.magnitude()) return raft->position();
    }
    return waypoint;
}

engine::Node* Autopilot::FragmentNearby(const GoalGuide& g, float carDrive) {
    const engine::Node* p = player.get();
    const Vector3 from = p->position();
    float best = std::numeric_limits<float>::max();
    engine::Node* found = nullptr;
    scene().FindObjectsOfType(foundFragments_);
    for (Attractable* a : foundFragments_) {
        engine::Node& n = a->node();
        // Aboard, or on its way into the recycler: not to be picked up.
        if (n.IsChildOf(p) || !n.CompareTag(NameManager::Car) || GivenUp(n)) continue;
        if (Flat(n.position() - from).magnitude() > kSweepSight) continue;
        // Fallen through the ground: right below, it would be chased for ever.
        if (n.position().y < from.y - kBelowReach) continue;
        float drive = 0.0f;
        if (!g.ReachableNow(n.position(), drive)) continue;
        if (drive < best) best = drive, found = &n;
    }
    return found && best < carDrive + sweepReach ? found : nullptr;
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

void Autopilot::WatchForStuck(Vector3 at, float dt, bool crushing) {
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
    stuckFor_ = (moved < 0.4f && !crushing) ? stuckFor_ + 0.5f : 0.0f;
    if (stuckFor_ >= 1.5f) {
        stuckFor_ = 0.0f;
        escapeTimer_ = 1.2f;
        escapeDirection_ =
            Turn(Flat(player->forward()).normalized(), 180.0f + engine::Random::Range(-60.0f, 60.0f));
        sweepTimer_ = 0.0f;
    }
}

void Autopilot::Upgrade(float dt) {
    upgradeWait_ += dt;
    // The panel takes a second to slide up; then one tap, and a second for the guide to weigh
    // what else is affordable.
    if (upgradeWait_ <= 1.5f) return;
    upgradeWait_ = 1.0f;
    const auto* panel = scene().FindObjectOfType<UpgradePanel>();
    if (!panel) return;
    // The cheapest row it can buy; on equal prices weight first (it crushes faster), then
    // capacity, then speed.
    int chosen = -1;
    for (int row = UpgradePanel::kRowCount; row-- > 0;)
        if (panel->CanBuy(row) && (chosen < 0 || panel->Price(row) < panel->Price(chosen))) chosen = row;
    if (chosen < 0) return;
    if (const engine::Button* button = panel->RowButton(chosen)) TapOn(button->node());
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
    for (const auto& r : givenUp_)
        if (r.get() == &n) return true;
    return false;
}
