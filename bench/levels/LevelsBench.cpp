// Reading the game's level files: parsing and checking every one (the route check floods each
// yard's walk map), a whole flood of one yard's walk map, from a new start each time, a whole
// field of it from a new goal each time, making a yard from its number (drawn, written as text
// and read back through the same checks), and building a made yard a piece a frame as the level
// flow does (how many pieces, the costliest one and all of them, in thread CPU time).
#include "content/Level.h"
#include "content/LevelFile.h"
#include "content/MadeYards.h"
#include "foundation/WalkMap.h"
#include "foundation/WayField.h"
#include "platform/core/Core.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::vector<content::LevelText> Texts() {
    std::vector<content::LevelText> texts;
    for (const auto& level : content::DefaultLevels().levels) {
        std::ifstream in(level->file);
        std::ostringstream text;
        text << in.rdbuf();
        texts.push_back({level->file, text.str()});
    }
    return texts;
}

void BM_ParseAndCheckEveryLevel(benchmark::State& state) {
    const std::vector<content::LevelText> texts = Texts();
    for (auto _ : state) benchmark::DoNotOptimize(content::ParseLevels(texts));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_ParseAndCheckEveryLevel)->Unit(benchmark::kMillisecond);

// Each flood starts from another point of the yard (a walk round a ring of starts a few metres
// apart), so every one is a whole search, never the map handing back the last flood it made from
// the same cell.
void BM_FloodAYard(benchmark::State& state) {
    WalkMap map;
    content::FillWalkMap(*content::DefaultLevels().levels.at(static_cast<std::size_t>(state.range(0))), map);
    const engine::Vector2 starts[] = {{0, 0}, {3, 2}, {-3, 4}, {0, 8}, {4, 12}, {-4, 16}, {0, 20}, {2, 26}};
    std::size_t next = 0;
    std::int64_t searched = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Flood(starts[next], {}));
        next = (next + 1) % std::size(starts);
        ++searched;
    }
    state.SetItemsProcessed(searched);
}
BENCHMARK(BM_FloodAYard)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// A goal's whole field over the same yard's map, from a new goal each time: what the guide
// searches a slice a frame when a bridge opens, a raft moves or a car is crushed.
void BM_FieldOfAYard(benchmark::State& state) {
    WalkMap map;
    content::FillWalkMap(*content::DefaultLevels().levels.at(static_cast<std::size_t>(state.range(0))), map);
    const engine::Vector2 goals[] = {{0, 0}, {3, 2}, {-3, 4}, {0, 8}, {4, 12}, {-4, 16}, {0, 20}, {2, 26}};
    std::size_t next = 0;
    WayField field;
    WayBuild build;
    for (auto _ : state) {
        const WayField::Source goal{goals[next], 1.5f, 0};
        build.Begin(field, map, {}, {&goal, 1});
        build.Whole();
        benchmark::DoNotOptimize(field.Distance(map, {0, 0}));
        next = (next + 1) % std::size(goals);
    }
    state.counters["cells"] = static_cast<double>(map.size());
}
BENCHMARK(BM_FieldOfAYard)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_MakeAYard(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(content::MakeYard(number));
}
// A yard of each plan: lanes, switchback, island, two bridges, ring.
BENCHMARK(BM_MakeAYard)->DenseRange(6, 10)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The level flow builds the next yard one piece a frame while the last one sinks: the costliest
// piece is what the yard adds to the costliest of those frames. As in the game, the first yard is
// already there (built at once), so what every yard shares (the physics world, the machines'
// models) is made before the timing starts.
void BM_BuildAYardInPieces(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    const content::LevelLoad& files = content::DefaultLevels();
    const engine::Template first = content::LevelTemplate(files.levels.front());
    double worst = 0, total = 0;
    int pieces = 0;
    for (auto _ : state) {
        engine::Scene scene;
        scene.Instantiate(first);
        const engine::Template yard = content::MadeLevelTemplate(number, {}, first);
        engine::Template::Job job;
        engine::Node* root = scene.BeginInstantiate(yard, nullptr, job);
        worst = total = 0;
        pieces = 0;
        for (bool done = false; !done; ++pieces) {
            const double start = engine::ThreadCpuSeconds();
            done = job();
            const double spent = engine::ThreadCpuSeconds() - start;
            worst = std::max(worst, spent);
            total += spent;
        }
        scene.FinishInstantiate(root, job);
    }
    state.counters["pieces"] = pieces;
    state.counters["costliest piece ms"] = worst * 1000.0;
    state.counters["all pieces ms"] = total * 1000.0;
}
BENCHMARK(BM_BuildAYardInPieces)->DenseRange(6, 10)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
