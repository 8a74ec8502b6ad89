#pragma once
// On a wide trigger far below the yard: whatever falls off the world ends here. A piece is
// switched off (its pool keeps it); the loader is put back where it started, standing still.
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class VoidCatcher : public engine::Component {
    ENGINE_COMPONENT(VoidCatcher)
public:
    // Where a fallen loader is set back.
    engine::Vector3 start;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
