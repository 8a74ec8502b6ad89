/*
 * Steps a scene frame by frame until a quit request, a limit, the end of the given times or the
 * afterFrame callback stops it, and returns the run's totals.
 */
#include "platform/core/HeadlessLoop.h"

#include "platform/core/Application.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <chrono>

namespace engine {

LoopStats RunHeadless(Scene& scene, const HeadlessOptions& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    // The counter may not start at zero, so the run's steps are taken as a difference.
    const std::int64_t stepsBefore = Time::physicsStepCount();
    LoopStats stats;
    while (!Application::quitRequested()) {
        if (options.frames >= 0 && stats.frames >= options.frames) break;
        // Half a frame of slack so a float frame time does not add or lose the last frame.
        float frame = static_cast<float>(options.frameTime);
        if (options.frameTimes && !options.frameTimes->Next(frame)) break;
        // With frames of 1/60 and a limit of 1 second, 59 frames give 0.983 + 0.008, so a 60th
        // runs; then 1.008 exceeds 1.
        if (options.seconds >= 0 && stats.simulatedSeconds + frame * 0.5 > options.seconds) break;
        scene.RunFrame(frame);
        ++stats.frames;
        stats.simulatedSeconds += Time::unscaledDeltaTime();
        if (options.afterFrame && !options.afterFrame()) break;
    }
    stats.physicsSteps = Time::physicsStepCount() - stepsBefore;
    stats.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return stats;
}

} // namespace engine
