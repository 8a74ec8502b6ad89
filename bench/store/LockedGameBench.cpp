// The real game under the autopilot with its store in a file, free or held by another connection
// for the whole measurement: what a frame costs when every save the game makes finds the store
// locked. The first half minute of play, which reaches the saving systems, is not timed.
#include "content/Game.h"
#include "platform/core/Core.h"
#include "platform/store/Settings.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// range(0): 1 holds the store's write lock from another connection while frames are timed.
void GameFrameWithStore(benchmark::State& state) {
    const bool locked = state.range(0) != 0;
    const auto dir =
        std::filesystem::temp_directory_path() / ("scrapyard-bench-game-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::Settings::OpenFile(dir / engine::Settings::fileName);
    {
        engine::Scene scene;
        engine::Random::InitState(11);
        content::BuildGame(scene, content::GameOptions{.autoplay = true});
        for (int i = 0; i < 30 * 60; ++i) scene.RunFrame(kFrame);
        sqlite3* other = nullptr;
        if (locked) {
            sqlite3_open((dir / engine::Settings::fileName).c_str(), &other);
            sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        }
        for (auto _ : state) scene.RunFrame(kFrame);
        state.counters["pending"] = static_cast<double>(engine::Settings::pendingWrites());
        state.counters["failed writes"] = static_cast<double>(engine::Settings::failedWrites());
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        engine::Settings::Flush(std::chrono::seconds(1));
    }
    engine::Settings::Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(GameFrameWithStore)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(3600);

} // namespace
