#pragma once
// Keeps the node it sits on (a camera) behind and above a target, turning with the target's
// heading at a limited rate and easing to its height, so the view swings smoothly in turns.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

class CameraFollow : public engine::Component {
    ENGINE_COMPONENT(CameraFollow)

public:
    engine::Ref<engine::Node> target;
    // Defaults to the target; kept for the scene's sake.
    engine::Ref<engine::Node> lootAt;
    // Horizontal distance behind the target, and height above it.
    float distance = 10.0f;
    float height = 4.0f;
    // Height easing factor per second.
    float heightDamping = 4.0f;
    // Largest turn toward the target's heading, degrees per second.
    float rotationDamping = 100.0f;

protected:
    void LateUpdate() override;
};
