#pragma once
// The driver of the loader: turns the stick's deflection into a heading and a forward move at the
// record's current speed, ramps that speed toward the top speed (or down to a crawl while the
// cargo is full), keeps physics from pushing the vehicle around, and reacts to a few zones.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Joystick.h"
#include "platform/physics/Rigidbody.h"

class PlayerController : public engine::Component {
    ENGINE_COMPONENT(PlayerController)

public:
    // The stick that drives the vehicle, set in the scene.
    engine::Ref<engine::Joystick> joystick;
    // The vehicle's own body, found before the first frame.
    engine::Ref<engine::Rigidbody> rg;
    // True exactly when a stick axis was off centre in the latest driving step.
    static inline bool moving = false;

    // Height of the centre of mass below the body's origin: low, so the loader never tips.
    static constexpr float kCentreOfMassHeight = -2.5f;
    // How fast the heading catches up with the stick, per second.
    static constexpr float kTurnRate = 10.0f;

    // The heading the stick asks for, in degrees: up 0, right -90, down 180, left 90.
    static double CalculaAngle(float x, float y);

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    static void RampSpeed();
    void Drive(float x, float y);
};
