#pragma once
// Stops the vehicle at walls it drives into head-on: the speed is held at 0 while it heads into a
// wall it touches, and the top speed comes back as soon as it heads elsewhere or drives clear. A
// wall met at a slant does not stop it: with `vehicle` set, the vehicle is pushed back out of every
// wall it touches, so it slides along the wall instead of sticking or creeping in.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "platform/physics/BoxCollider.h"

#include <array>

class MoveLimit : public engine::Component {
    ENGINE_COMPONENT(MoveLimit)
public:
    // The node moved out of walls (the vehicle's root); none leaves walls to the physics alone.
    engine::Ref<engine::Node> vehicle;
    // How far this node's box may overlap a wall once pushed out: it keeps the contact alive while
    // the vehicle slides, so the box is best made this much larger than the vehicle all round.
    float skin = 0.3f;
    // Headings closer than this to straight into a wall count as driving into it.
    static constexpr float kHeadOnDegrees = 20.0f;

protected:
    void FixedUpdate() override;
    // Frames between physics steps drive on too: the walls of the latest step keep the vehicle out.
    void LateUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    struct Contact {
        engine::Vector3 normal; // horizontal, out of the wall toward this node
        float depth = 0.0f;     // how far the box, less its skin, reaches past the wall's face
        bool facing = false;    // the box, less its skin, lies across the face, not beside its end
    };
    void AtWall(const engine::Collider& other);
    bool Measure(const engine::BoxCollider& wall, Contact& out) const;
    void Hold();
    void PushOut(const engine::BoxCollider& wall);
    void Remember(const engine::BoxCollider& wall);

    bool held_ = false;         // the speed is held at 0 by a wall met head-on
    bool wallThisStep_ = false; // some wall touched in the latest physics step
    bool headOnThisStep_ = false;
    // The walls touched in the latest physics step; more at once than this are rare corners.
    std::array<engine::Ref<engine::BoxCollider>, 4> touching_;
};
