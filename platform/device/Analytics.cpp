/*
 * Counts start-ups and logs only the first after a reset; the registered hook returns the count to
 * zero.
 */
#include "platform/device/Analytics.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"

#include <climits>

namespace engine {

ENGINE_REGISTER_RESET(Analytics, [] { Analytics::Reset(); });

void Analytics::Initialize() {
    // Stops at INT_MAX because signed overflow is undefined.
    if (startCount_ < INT_MAX) ++startCount_;
    if (startCount_ == 1) Log::Info("analytics started (offline: nothing is sent)");
}

} // namespace engine
