#pragma once
// Starts the analytics service once; nothing else of the game talks to it.
#include "platform/core/Component.h"

class AnalyticsStarter : public engine::Component {
    ENGINE_COMPONENT(AnalyticsStarter)

protected:
    void Start() override;
};
