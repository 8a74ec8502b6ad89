#pragma once
// Class-level state of game and engine classes is reset when a new Scene is made, so tests and
// restarts start clean. A class registers its reset from a namespace-scope initialiser in its
// own .cpp (one the linker keeps because the class's other code lives there):
//     ENGINE_REGISTER_RESET(LoadCarManager, [] { LoadCarManager::carCount = 0; });
#include <functional>

namespace engine {

class StaticState {
public:
    // Returns true so it can initialise a namespace-scope constant.
    static bool Register(std::function<void()> reset);
    static void ResetAll();
};

} // namespace engine

#define ENGINE_RESET_CONCAT2(a, b) a##b
#define ENGINE_RESET_CONCAT(a, b) ENGINE_RESET_CONCAT2(a, b)
#define ENGINE_REGISTER_RESET(Tag, ...)                                                                      \
    [[maybe_unused]] static const bool ENGINE_RESET_CONCAT(engineResetRegistered_##Tag##_, __LINE__) =       \
        ::engine::StaticState::Register(__VA_ARGS__)
