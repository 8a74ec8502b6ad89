#pragma once
// Runs a scene with no window at a fixed frame time, as fast as the CPU allows.
#include <cstdint>
#include <functional>

namespace engine {

class FrameTimes;
class Scene;

struct HeadlessOptions {
    double frameTime = 1.0 / 60.0;
    std::int64_t frames = -1; // stop after this many frames (-1: no limit)
    double seconds = -1.0;    // stop after this much simulated (unscaled) time (-1: no limit)
    // When set, each frame takes the next of these times instead of frameTime, and the run ends
    // when they run out.
    FrameTimes* frameTimes = nullptr;
    // Called after every frame; returning false stops the run.
    std::function<bool()> afterFrame;
};

struct LoopStats {
    std::int64_t frames = 0;
    std::int64_t physicsSteps = 0;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
};

LoopStats RunHeadless(Scene& scene, const HeadlessOptions& options);

} // namespace engine
