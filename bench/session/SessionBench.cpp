// A long session of the real game under the autopilot: the cost of one frame, and what it
// allocates, after one minute and after an hour of play, with the settings kept in memory or in a
// file. The frames before the measured minute are played outside the timing.
#include "bench/session/AllocationCounter.h"
#include "content/Game.h"
#include "platform/core/Core.h"
#include "platform/store/Settings.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerMinute = 3600;

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1e3;
}

// range(0): the minute measured (1 = the second minute of play); range(1): 1 keeps the settings
// in a file, as a player's game does; range(2): the seed of the game's random numbers.
void BM_SessionFrame(benchmark::State& state) {
    const int minute = static_cast<int>(state.range(0));
    const bool fileStore = state.range(1) != 0;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("scrapyard-session-" + std::to_string(getpid()));
    if (fileStore) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Settings::OpenFile(dir / "settings.db");
    } else {
        engine::Settings::UseMemory();
    }
    {
        engine::Scene scene;
        engine::Random::InitState(static_cast<std::uint64_t>(state.range(2)));
        content::BuildGame(scene, content::GameOptions{.autoplay = true});
        for (int i = 0; i < minute * kFramesPerMinute; ++i) scene.RunFrame(kFrame);

        // A frame that makes no node (no crushed car copied, no level built) is a steady one.
        std::uint64_t allocations = 0, steadyAllocations = 0;
        std::uint64_t steadyFrames = 0, allocationFreeFrames = 0;
        for (auto _ : state) {
            const std::uint64_t before = bench::AllocationCount();
            const std::uint64_t nodesBefore = scene.nodesMade();
            scene.RunFrame(kFrame);
            const std::uint64_t made = bench::AllocationCount() - before;
            allocations += made;
            allocationFreeFrames += made == 0;
            if (scene.nodesMade() == nodesBefore) {
                ++steadyFrames;
                steadyAllocations += made;
            }
        }
        const auto frames = static_cast<double>(state.iterations());
        state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
        state.counters["allocs/steady frame"] =
            steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0;
        state.counters["alloc-free %"] = 100.0 * static_cast<double>(allocationFreeFrames) / frames;
        state.counters["nodes"] = static_cast<double>(scene.nodeCount());
        state.counters["components"] = static_cast<double>(scene.componentCount());
        state.counters["rss MB"] = ResidentMegabytes();
        state.counters["peak MB"] = PeakMegabytes();
    }
    engine::Settings::Close();
    if (fileStore) std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SessionFrame)
    ->ArgsProduct({{1, 60}, {0, 1}, {11, 2}})
    ->ArgNames({"minute", "file", "seed"})
    ->Iterations(kFramesPerMinute)
    ->Unit(benchmark::kMicrosecond);

} // namespace
