#pragma once
// F3 shows and hides the debug markers (lines, spheres) while the game runs.
#include "platform/core/Component.h"

class MarkerSwitch : public engine::Component {
    ENGINE_COMPONENT(MarkerSwitch)

protected:
    void Update() override;
};
