#pragma once
// On a bank where a raft lands: shuts the landing while the raft is away from it and the loader is
// not aboard, so the loader cannot drive off the bank into the water.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

class FerryLanding : public engine::Component {
    ENGINE_COMPONENT(FerryLanding)
public:
    engine::Ref<engine::Node> ferry;
    engine::Ref<engine::Node> player;
    // Where the raft lies when it is docked at this bank.
    engine::Ref<engine::Node> stop;
    // The wall across the landing.
    engine::Ref<engine::Node> gate;

protected:
    void Update() override;
};
