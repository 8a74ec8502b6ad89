#pragma once
// Takes the rigid body off an object once it has come to rest standing level, so a settled
// object costs the physics world nothing; an object at rest on a tilt is first stood upright.
#include "platform/core/Component.h"

class RemoveRG : public engine::Component {
    ENGINE_COMPONENT(RemoveRG)

protected:
    void Update() override;
};
