/*
 * Places the node behind the target each frame from an eased yaw and an eased height; its rotation
 * is not set here.
 */
#include "vehicle/CameraFollow.h"

#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

void CameraFollow::LateUpdate() {
    engine::Node* followed = target.get();
    if (!followed) return;
    if (!lootAt) lootAt = followed;
    const float dt = engine::Time::deltaTime();
    engine::Node& self = node();
    // Takes the shorter way round, at most 100 * 0.02 = 2 degrees in a 0.02 second frame.
    const float yaw = engine::Mathf::MoveTowardsAngle(self.eulerAngles().y, followed->eulerAngles().y,
                                                      rotationDamping * dt);
    const float h =
        engine::Mathf::Lerp(self.position().y, followed->position().y + height, heightDamping * dt);
    engine::Vector3 p = followed->position() -
                        engine::Quaternion::Euler(0.0f, yaw, 0.0f) * engine::Vector3::forward() * distance;
    // The yaw-only offset is level, so p.y is still the target's own height until the eased one
    // replaces it.
    p.y = h;
    self.setPosition(p);
}
