#pragma once
// Sits beside the driver on the vehicle and does nothing; the scene keeps it for its layout.
#include "platform/core/Component.h"

class CarUserControl : public engine::Component {
    ENGINE_COMPONENT(CarUserControl)
};
