#pragma once
// Keeps a closed bridge's opening shut: the gate stands while the bridge is hidden, so the loader
// waits in the purchase zone instead of driving into the water. The price tag lives on the world
// canvas, outside the level, so this also carries it along when the level moves and puts it away
// with the level.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "vehicle/CreateBridge.h"

class BridgeGate : public engine::Component {
    ENGINE_COMPONENT(BridgeGate)
public:
    // The bridge's purchase zone.
    engine::Ref<CreateBridge> site;
    // The wall across the opening, switched off while the bridge is open.
    engine::Ref<engine::Node> gate;

protected:
    void Update() override;
    void OnDisable() override;
};
