#pragma once
// The collector: objects parked under this node are destroyed one at a time, every fifth frame,
// so a burst of finished cars never costs one long frame.
#include "platform/core/Component.h"

class GCClear : public engine::Component {
    ENGINE_COMPONENT(GCClear)

protected:
    void Update() override;
};
