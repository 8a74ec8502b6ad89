// A windowed start as the player meets it: the game's scene built, the window and its GL context
// opened, and the first frame drawn and shown; in this process, and as the game launched on its
// own (to its exit after one frame, so an upper bound).
#include "content/Game.h"
#include "platform/core/Core.h"
#include "platform/render/WindowLoop.h"
#include "platform/store/Settings.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Times a start up to one frame in two ways, both by the steady clock and handed to the benchmark
// as manual time. The first builds the scene and runs the window loop in this process; the second,
// built only when SCRAPYARD_GAME is defined, spawns that program and waits for it to exit. Both
// choose SDL's offscreen driver unless the environment already names one, and the child inherits
// that choice.
extern char** environ;

namespace {

void BM_StartToFirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine::Settings::UseMemory();
        {
            // The inner block destroys the scene before Settings::Close below.
            engine::Scene scene;
            content::BuildGame(scene, content::GameOptions{});
            engine::render::WindowOptions options;
            options.frames = 1;
            options.hidden = true;
            options.vsync = false;
            options.fps = 0;
            const engine::LoopStats stats = engine::render::RunWindowed(scene, options);
            // Taken as soon as the loop returns, so destroying the scene and closing the settings
            // are not counted.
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
// One iteration repeated nine times gives nine separate samples, from which the library reports
// mean, median and spread.
BENCHMARK(BM_StartToFirstFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->Unit(benchmark::kMillisecond);

#ifdef SCRAPYARD_GAME
void BM_LaunchToFirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("scrapyard-launch-" + std::to_string(getpid()))).string();
    // posix_spawn does not search PATH, so the first word must be a usable path to the program.
    std::vector<std::string> words{SCRAPYARD_GAME, "--frames", "1", "--data-dir", dir};
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must stay alive and unchanged until the
    // spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int status = 0;
        // The tests run in order: a failed spawn skips the wait, and the status is decoded only
        // after a successful one. A child killed by a signal or exiting with, say, 3 ends the
        // benchmark with an error.
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not run");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Also reached after the break, and it means the next repetition starts without the folder.
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LaunchToFirstFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->Unit(benchmark::kMillisecond);
#endif

} // namespace
