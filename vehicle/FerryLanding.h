#pragma once
// On a bank where a raft lands: shuts the landing while the raft is away from it and the loader is
// not aboard, so the loader cannot drive off the bank into the water; and while the raft lies
// docked here with the loader not aboard, shuts its other end, so the loader cannot drive off the
// deck's back into the water either.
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
    // The wall across the raft's other end when it lies docked here.
    engine::Ref<engine::Node> back;

protected:
    void Update() override;
};
