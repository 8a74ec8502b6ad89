#pragma once
// Stops the vehicle at walls: the speed is held at 0 for as long as a wall touches it, and the
// top speed comes back when it drives clear.
#include "platform/core/Component.h"

class MoveLimit : public engine::Component {
    ENGINE_COMPONENT(MoveLimit)

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    static void HoldAtWall(const engine::Collider& other);
};
