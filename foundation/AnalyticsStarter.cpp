/*
 * Initializes the engine's analytics service when this component's Start runs.
 */
#include "foundation/AnalyticsStarter.h"

#include "platform/device/Analytics.h"

void AnalyticsStarter::Start() {
    engine::Analytics::Initialize();
}
