/*
 * Update reads the stick, sets the shared moving flag and, when the stick is deflected, ramps the
 * speed in DataManager::gameData before Drive uses it, so a frame travels at the speed just
 * ramped. Drive moves the node directly, while FixedUpdate strips the body of velocity that would
 * compete with it. The trigger callbacks work on the same shared state: touching a car piece
 * resets the speed, and leaving the completed zone with no cars counted calls the bridge.
 */
#include "vehicle/PlayerController.h"

#include "foundation/BridgeRotate.h"
#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Errors.h"
#include "platform/core/Node.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "vehicle/LoadCarManager.h"

#include <cmath>
#include <numbers>

namespace {
// One ramp step per driving frame, whatever the frame's length.
const engine::Decimal kSpeedStep = engine::Decimal::Parse("0.01");
} // namespace

ENGINE_REGISTER_RESET(PlayerController, [] { PlayerController::moving = false; });

double PlayerController::CalculaAngle(float x, float y) {
    constexpr double pi = std::numbers::pi;
    double a = std::atan2(static_cast<double>(y), static_cast<double>(x));
    // Negative angles gain a full turn: straight down is -90, becomes 270 and returns 180, while
    // right stays 0 and returns -90.
    if (-pi < a && a < 0.0) a += 2.0 * pi;
    return a * 180.0 / pi - 90.0;
}

void PlayerController::Start() {
    rg = GetComponent<engine::Rigidbody>();
    const engine::Vector3 c = rg->centerOfMass();
    rg->setCenterOfMass({c.x, kCentreOfMassHeight, c.z});
}

void PlayerController::Update() {
    const float x = joystick->Horizontal();
    const float y = joystick->Vertical();
    moving = false;
    if (x == 0.0f && y == 0.0f) return;
    moving = true;
    RampSpeed();
    Drive(x, y);
}

void PlayerController::RampSpeed() {
    GameData& data = *DataManager::gameData;
    if (LoadCarManager::isFlash) {
        // The bound is tested before the step, so the speed can pass it by less than one step:
        // with a minimum of 1.005, 1.01 still drops to 1.00.
        if (data.speed > data.minSpeed()) data.speed -= kSpeedStep;
    } else if (data.speed < data.maxSpeed) {
        data.speed += kSpeedStep;
    }
}

void PlayerController::Drive(float x, float y) {
    engine::Node& self = node();
    const float dt = engine::Time::deltaTime();
    self.setPosition(self.position() + self.forward() * (dt * DataManager::gameData->speed.ToFloat()));
    // The heading turns clockwise seen from above as yaw grows, so the stick's counter-clockwise
    // angle is negated: the loader then heads where the stick points on screen.
    const auto h = static_cast<float>(CalculaAngle(x, y));
    const engine::Quaternion target = engine::Quaternion::Euler(0.0f, -h, 0.0f);
    // Closes a share of the remaining angle, not a fixed one: a 0.02 s frame turns a fifth of the
    // way. The move above still used the old heading.
    self.setRotation(engine::Quaternion::Slerp(self.rotation(), target, dt * kTurnRate));
}

void PlayerController::FixedUpdate() {
    engine::Rigidbody* body = rg.get();
    if (!body) return;
    const engine::Vector3 v = body->velocity();
    // Falling speed is kept so gravity still works; sideways pushes and upward bounces are
    // dropped.
    body->setVelocity(v.y <= 0.0f ? engine::Vector3(0.0f, v.y, 0.0f) : engine::Vector3::zero());
}

void PlayerController::OnTriggerEnter(engine::Collider& other) {
    // Happens once per entry, so RampSpeed can climb again while the contact lasts.
    const engine::Node& n = other.node();
    if (n.CompareTag(NameManager::ObjCarJC) || n.CompareTag(NameManager::ObjCarJeep) ||
        n.CompareTag(NameManager::ObjCarCom))
        DataManager::gameData->speed = DataManager::gameData->minSpeed();
}

void PlayerController::OnTriggerExit(engine::Collider& other) {
    if (!other.node().CompareTag(NameManager::Completed) || DataManager::CarCount != 0) return;
    BridgeRotate* bridge = BridgeRotate::Instance();
    if (!bridge) throw engine::MissingObject("BridgeRotate");
    bridge->TurnUp();
}
