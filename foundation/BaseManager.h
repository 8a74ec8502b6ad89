#pragma once
// Base of the long-lived services that the registry files under their own class name.
#include "platform/core/Component.h"

class BaseManager : public engine::Component {
    ENGINE_COMPONENT(BaseManager)
};
