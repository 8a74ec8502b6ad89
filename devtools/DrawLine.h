#pragma once
// Marks its node with a solid sphere among the debug markers (F3 in the window shows them), so
// invisible points of the scene (curve handles, spawn spots) can be seen while building it.
#include "platform/core/Component.h"

class DrawLine : public engine::Component {
    ENGINE_COMPONENT(DrawLine)
public:
    // Radius of the sphere, world units.
    float size = 0.1f;

    void LateUpdate() override;
};
