// A windowed start as the player meets it: the game's scene built, the window and its GL context
// opened, and the first frame drawn and shown.
#include "content/Game.h"
#include "platform/core/Core.h"
#include "platform/render/WindowLoop.h"
#include "platform/store/Settings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

void BM_StartToFirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine::Settings::UseMemory();
        {
            engine::Scene scene;
            content::BuildGame(scene, content::GameOptions{});
            engine::render::WindowOptions options;
            options.frames = 1;
            options.hidden = true;
            options.vsync = false;
            options.fps = 0;
            const engine::LoopStats stats = engine::render::RunWindowed(scene, options);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (stats.frames != 1) {
                state.SkipWithError("no window");
                return;
            }
            state.SetIterationTime(seconds);
        }
        engine::Settings::Close();
    }
}
BENCHMARK(BM_StartToFirstFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->Unit(benchmark::kMillisecond);

} // namespace
