#pragma once
// A probe for tuning the driver: casts a short vertical segment ahead of the node against the
// car layer and draws what it finds. It moves nothing; its lines show only in development views.
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class MyCharacterController : public engine::Component {
    ENGINE_COMPONENT(MyCharacterController)

public:
    // How far ahead the probe looks, units.
    float m_nMovePower = 10.0f;
    // Half of the cast segment, above and below the probe point.
    engine::Vector3 m_v3LineCastOffset{0.0f, 1.0f, 0.0f};

    // The move the probe would make this frame; no state changes.
    engine::Vector3 ProbeMove() const;

protected:
    void Update() override;
};
