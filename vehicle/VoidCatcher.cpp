/*
 * Resolves a falling collider to its rigid body's node, then resets the player or deactivates
 * anything else.
 */
#include "vehicle/VoidCatcher.h"

#include "foundation/NameManager.h"
#include "platform/core/Node.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void VoidCatcher::OnTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    engine::Node& fallen = body ? body->node() : other.node();
    if (fallen.CompareTag(NameManager::Player)) {
        fallen.setPosition(start);
        fallen.setRotation(engine::Quaternion::identity());
        // Moving the node does not clear its velocity, so the fall would otherwise continue from
        // the start point.
        if (body) body->setVelocity(engine::Vector3::zero());
        return;
    }
    fallen.SetActive(false);
}
