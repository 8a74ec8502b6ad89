#pragma once
// A container that drops when told to and spills its items where it lands.
#include "platform/core/Component.h"

class ContainerController : public engine::Component {
    ENGINE_COMPONENT(ContainerController)

public:
    // Set in the scene: the container falls under gravity while this is true.
    bool down = false;

protected:
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
