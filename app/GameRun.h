#pragma once
// One run of the game: opens the store, builds the scene, plays it in the window or headless,
// prints progress and writes the report.
#include "app/CommandLine.h"
#include "platform/core/HeadlessLoop.h"

#include <functional>
#include <string>

namespace engine {
class FrameTimes;
class Scene;
} // namespace engine

struct WindowRequest {
    double seconds = -1.0;
    std::int64_t frames = -1;
    std::string screenshot;
    // Called after every frame; false stops the run.
    std::function<bool()> afterFrame;
    // A replay: the recorded frame times (the run ends when they run out), shown at this speed.
    engine::FrameTimes* frameTimes = nullptr;
    double replaySpeed = 1.0;
};

// The windowed loop, handed in by the executable (only it links the renderer). Empty: no window.
using WindowRunner = std::function<engine::LoopStats(engine::Scene&, const WindowRequest&)>;

// Returns the process exit code.
int RunGame(const CommandLine& cl, const WindowRunner& window);
