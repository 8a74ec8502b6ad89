#pragma once
// A zone that widens the camera while the vehicle is inside it.
#include "platform/core/Component.h"

class FloorController : public engine::Component {
    ENGINE_COMPONENT(FloorController)

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
