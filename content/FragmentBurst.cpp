/*
 * Throws the children of its node apart whenever it is enabled: each child with a rigid body is
 * given a velocity once, and physics carries it from there.
 */
#include "content/FragmentBurst.h"

#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"

void FragmentBurst::OnEnable() {
    const engine::Vector3 middle = node().position();
    for (engine::Node* child : node().children()) {
        auto* body = child->GetComponent<engine::Rigidbody>();
        if (!body) continue;
        engine::Vector3 away = child->position() - middle;
        away.y = 0;
        away = away.normalized();
        // One draw scales both parts of the kick, so fragments differ in speed but not in
        // steepness: at 0.7 the defaults give 1.4 outward and 1.75 upward.
        const float jitter = engine::Random::Range(0.7f, 1.3f);
        body->setVelocity(away * outward * jitter + engine::Vector3{0, upward * jitter, 0});
    }
}
