#pragma once
// The bridge switch: raised when the vehicle leaves a cleared level, lowered once the next level
// has arrived. Nothing reads the model node yet; the flag is the state.
#include "foundation/SingletonManager.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

class BridgeRotate : public SingletonManager<BridgeRotate> {
    ENGINE_COMPONENT(BridgeRotate)

public:
    // The bridge model, set in the scene.
    engine::Ref<engine::Node> target;
    bool isUp = false;

    void TurnUp() { isUp = true; }
    void TurnDown() { isUp = false; }

protected:
    void Start() override { isUp = true; }
};
