#pragma once
// A moving platform that ferries the loader between fixed stops. When the loader comes close to
// the platform's origin it is carried, joystick hidden, to the stop farthest from where the
// platform stands, and let go there. The first stop is the destination, the others are home; the
// portal eases its camera's view by the kind of stop it last headed for.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/graphics/VirtualCamera.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"

#include <vector>

class CarPortal : public engine::Component {
    ENGINE_COMPONENT(CarPortal)

public:
    // The loader.
    engine::Ref<engine::Node> player;
    // The joystick's on-screen object, hidden during a ride.
    engine::Ref<engine::Node> joystickObject;
    // The platform's front edge; nothing reads it.
    engine::Ref<engine::Collider> front;
    // Made triggers before the first frame: together they are the platform's volume.
    std::vector<engine::Ref<engine::Collider>> boundary;
    // Boarding distance between the platform's origin and the loader's.
    float dis = 0.5f;
    // The stops: index 0 is the destination, the others are home. Never empty.
    std::vector<engine::Ref<engine::Node>> targets;
    engine::Ref<engine::VirtualCamera> cmCamera;
    // The view while the last stop chosen is the destination, and while it is a home stop.
    float minFieldView = 60.0f;
    float maxFieldView = 60.0f;
    // A ride has begun and the loader has not left the platform since.
    bool moveing = false;
    // The last stop chosen is a home stop.
    bool isHome = true;

    // The stop farthest from the platform; sets isHome by its kind.
    engine::Vector3 GetTarget();

    // Seconds a ride takes.
    static constexpr float kRideTime = 2.0f;

protected:
    void Start() override;
    void Update() override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Ride();
    void Arrive();
    void Leave(const engine::Node& other);
};
