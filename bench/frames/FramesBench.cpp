// The thread CPU time of the game's frames under the autopilot, headless (p50, p99 and the worst
// frame, in ms): ten minutes of the first yard; a yard with sixteen times its cars played with a
// 370-piece cargo, from full; the first and the last ten minutes of an hour; and which frames of
// ten minutes are the busiest, for profiling them.
// Each run plays once, seeded; the time is the scene's own per-frame clock, as the run report gives.
#include "content/Game.h"
#include "content/LevelFile.h"
#include "content/Models.h"
#include "content/WorldParts.h"
#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/Settings.h"
#include "vehicle/Attractable.h"
#include "vehicle/LoadCarManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerMinute = 3600;

void Report(benchmark::State& state, const engine::FrameCosts& costs, const char* prefix = "") {
    const std::string p(prefix);
    state.counters[p + "p50 ms"] = costs.game.PercentileMs(0.50);
    state.counters[p + "p99 ms"] = costs.game.PercentileMs(0.99);
    state.counters[p + "max ms"] = costs.game.maxMs();
    state.counters[p + "mean ms"] = costs.game.meanMs();
}

content::LevelSet FirstYard() {
    const content::LevelLoad& load = content::DefaultLevels();
    if (!load.ok() || load.levels.empty()) return {};
    return {load.levels.front()};
}

// The first yard with its near ground widened and lengthened and its cars copied over it, side by
// side and row behind row, until there are sixteen times as many. Copies of the cars beyond the
// water are left out: they would land on the machines.
content::LevelSet CrowdedYard() {
    const content::LevelSet first = FirstYard();
    if (first.empty()) return {};
    auto yard = std::make_shared<content::LevelData>(*first.front());
    int cars = 0;
    for (std::size_t g = 0; g < yard->cars.size(); ++g) {
        content::LevelCarGroup& group = yard->cars[g];
        group.spots = content::CarSpots(group, static_cast<int>(g));
        group.count = static_cast<int>(group.spots.size());
        cars += group.count;
    }
    const int wanted = cars * 16;
    const float columns[] = {0, -44, 44, 88};
    const float rows[] = {0, -70, -140, -210, -280};
    for (float dz : rows)
        for (float dx : columns) {
            if (dx == 0 && dz == 0) continue;
            for (content::LevelCarGroup& group : yard->cars) {
                const std::size_t original = static_cast<std::size_t>(group.count);
                for (std::size_t i = 0; i < original && cars < wanted; ++i) {
                    const content::LevelCarGroup::Spot s = group.spots[i];
                    if (s.at.y >= 44) continue;
                    group.spots.push_back({{s.at.x + dx, s.at.y + dz}, s.yaw});
                    ++cars;
                }
            }
        }
    for (content::LevelCarGroup& group : yard->cars) group.count = static_cast<int>(group.spots.size());
    for (content::LevelArea& ground : yard->grounds)
        if (ground.name == "Ground") {
            // From the water's edge back past the last row, and across every column.
            ground.center = {22, -125};
            ground.size = {180, 340};
        }
    return {yard};
}

struct Game {
    engine::Scene scene;
    explicit Game(const content::LevelSet& levels, std::uint64_t seed) {
        engine::Random::InitState(seed);
        content::BuildGame(scene, content::GameOptions{.autoplay = true}, levels);
    }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) scene.RunFrame(kFrame);
    }
};

void BM_FirstYardTenMinutes(benchmark::State& state) {
    for (auto _ : state) {
        engine::Settings::UseMemory();
        Game game(FirstYard(), static_cast<std::uint64_t>(state.range(0)));
        game.scene.ResetFrameCosts();
        game.Play(10 * kFramesPerMinute);
        Report(state, game.scene.frameCosts());
    }
}
BENCHMARK(BM_FirstYardTenMinutes)->ArgName("seed")->Arg(7)->Arg(11)->Iterations(1)->Unit(benchmark::kSecond);

// Pieces lying settled under the loader, as a crushed car leaves them: the loader's trigger picks
// them up the way it picks up any, until the stack is full.
void LayPiecesUnderTheLoader(engine::Scene& scene, engine::Node& loader, int count) {
    engine::Node* heap = scene.CreateNode("BrokenHeap");
    heap->setPosition(loader.position());
    const std::vector<content::Fragment>& fragments = content::CarFragments(content::CarKind::Com);
    for (int i = 0; i < count; ++i) {
        const content::Fragment& f = fragments[static_cast<std::size_t>(i) % fragments.size()];
        engine::Node* piece =
            content::AddMesh(*heap, "Piece" + std::to_string(i), f.mesh, f.position, f.rotation);
        piece->setTag(NameManager::Car);
        const engine::Bounds b = f.mesh->bounds();
        piece->AddComponent<engine::BoxCollider>(
            engine::BoxCollider::Def{.center = b.center, .size = b.size(), .isTrigger = true});
        auto* cargo = piece->AddComponent<Attractable>();
        cargo->isCollect = false;
        cargo->coinCount = 1;
    }
}

// The crowded yard with a 370-piece cargo filled under the loader by its own pickups (not timed),
// then two minutes of the autopilot with it, from full until the recycler has taken much of it.
void BM_CrowdedYardFullLoader(benchmark::State& state) {
    for (auto _ : state) {
        engine::Settings::UseMemory();
        Game game(CrowdedYard(), static_cast<std::uint64_t>(state.range(0)));
        DataManager::gameData->loadCarCount = 370;
        game.Play(60);
        engine::Node* loader = game.scene.Find(NameManager::Player);
        if (!loader) {
            state.SkipWithError("no loader");
            return;
        }
        int fill = 0;
        while (LoadCarManager::carCount < 370 && fill < 10) {
            LayPiecesUnderTheLoader(game.scene, *loader, 370 - LoadCarManager::carCount);
            game.Play(120);
            ++fill;
        }
        const int full = LoadCarManager::carCount;
        game.scene.ResetFrameCosts();
        game.Play(2 * kFramesPerMinute);
        Report(state, game.scene.frameCosts());
        double cars = 0;
        for (const auto& group : CrowdedYard().front()->cars) cars += static_cast<double>(group.spots.size());
        state.counters["cars"] = cars;
        state.counters["aboard at start"] = full;
        state.counters["aboard at end"] = LoadCarManager::carCount;
    }
}
BENCHMARK(BM_CrowdedYardFullLoader)->ArgName("seed")->Arg(7)->Iterations(1)->Unit(benchmark::kSecond);

// The busiest frames of ten minutes of the first yard: how many went over 2 ms, and the ten
// worst, each with what it cost and when it ran on the monotonic clock (seconds), so a profile
// recorded with that clock (perf record -k mono) can be cut down to it.
void BM_BusiestFrameOfTenMinutes(benchmark::State& state) {
    struct Busy {
        double cpu = 0, start = 0, end = 0;
        int frame = -1;
    };
    constexpr std::size_t kShown = 10;
    constexpr double kOverMs = 2.0;
    for (auto _ : state) {
        engine::Settings::UseMemory();
        Game game(FirstYard(), static_cast<std::uint64_t>(state.range(0)));
        std::vector<Busy> worst;
        int over = 0;
        for (int i = 0; i < 10 * kFramesPerMinute; ++i) {
            timespec t0{}, t1{};
            clock_gettime(CLOCK_MONOTONIC, &t0);
            const double cpu = engine::ThreadCpuSeconds();
            game.scene.RunFrame(kFrame);
            const double spent = engine::ThreadCpuSeconds() - cpu;
            clock_gettime(CLOCK_MONOTONIC, &t1);
            if (spent * 1000.0 > kOverMs) ++over;
            if (worst.size() == kShown && spent <= worst.back().cpu) continue;
            const auto seconds = [](const timespec& t) {
                return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
            };
            if (worst.size() == kShown) worst.pop_back();
            const Busy busy{spent, seconds(t0), seconds(t1), i};
            worst.insert(std::upper_bound(worst.begin(), worst.end(), busy,
                                          [](const Busy& a, const Busy& b) { return a.cpu > b.cpu; }),
                         busy);
        }
        for (const Busy& b : worst)
            std::printf("busy frame %d: %.3f ms CPU, monotonic %.6f to %.6f\n", b.frame, b.cpu * 1000.0,
                        b.start, b.end);
        state.counters["frame"] = worst.empty() ? -1 : worst.front().frame;
        state.counters["cpu ms"] = worst.empty() ? 0 : worst.front().cpu * 1000.0;
        state.counters["frames over 2 ms"] = over;
    }
}
BENCHMARK(BM_BusiestFrameOfTenMinutes)
    ->ArgName("seed")
    ->Arg(7)
    ->Arg(11)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// An hour of play: its first and last ten minutes, and how much faster than real time it ran.
void BM_Hour(benchmark::State& state) {
    for (auto _ : state) {
        engine::Settings::UseMemory();
        Game game(FirstYard(), static_cast<std::uint64_t>(state.range(0)));
        const auto start = std::chrono::steady_clock::now();
        game.scene.ResetFrameCosts();
        game.Play(10 * kFramesPerMinute);
        Report(state, game.scene.frameCosts(), "first ");
        game.Play(40 * kFramesPerMinute);
        game.scene.ResetFrameCosts();
        game.Play(10 * kFramesPerMinute);
        Report(state, game.scene.frameCosts(), "last ");
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["x real time"] = 3600.0 / wall;
        state.counters["last/first mean"] =
            state.counters["last mean ms"].value / std::max(state.counters["first mean ms"].value, 1e-9);
        state.counters["last/first p99"] =
            state.counters["last p99 ms"].value / std::max(state.counters["first p99 ms"].value, 1e-9);
    }
}
BENCHMARK(BM_Hour)->ArgName("seed")->Arg(7)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
