#include "platform/core/StaticState.h"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

bool StaticState::Register(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void StaticState::ResetAll() {
    // Index loop: a reset may register another (a class template's first use).
    auto& resets = Resets();
    for (std::size_t i = 0; i < resets.size(); ++i) resets[i]();
}

} // namespace engine
