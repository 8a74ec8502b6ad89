/*
 * Queues screenshot paths in request order; the reset hook empties the queue by taking it and
 * discarding the result.
 */
#include "platform/device/ScreenCapture.h"
#include "platform/core/StaticState.h"

#include <utility>

namespace engine {

ENGINE_REGISTER_RESET(ScreenCapture, [] { ScreenCapture::TakePending(); });

void ScreenCapture::Request(std::filesystem::path path) {
    pending_.push_back(std::move(path));
}

std::vector<std::filesystem::path> ScreenCapture::TakePending() {
    std::vector<std::filesystem::path> out;
    // Swapping with an empty vector hands over the paths and clears the queue at once.
    out.swap(pending_);
    return out;
}

} // namespace engine
