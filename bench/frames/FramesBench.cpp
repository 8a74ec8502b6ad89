// The thread CPU time of the game's frames under the autopilot, headless (p50, p99 and the worst
// frame, in ms): ten minutes of the first yard; two minutes of a yard with sixteen times its cars
// (576, every one reachable) played from a full 370-piece cargo, as the loader unloads it and goes
// on crushing; the first and the last ten minutes of an hour, with the yards won by then (an hour
// stalled in a yard would time a loader standing still); and which frames of ten minutes are the
// busiest, for profiling them.
// Each run plays once, seeded; the time is the scene's own per-frame clock, as the run report gives.
#include "content/Game.h"
#include "content/LevelFile.h"
#include "content/Models.h"
#include "content/WorldParts.h"
#include "foundation/DataManager.h"
#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/Settings.h"
#include "ui/GoalGuide.h"
#include "vehicle/Attractable.h"
#include "vehicle/LoadCarManager.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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

// The first yard's near side grown to sixteen times its cars, as a level file read through the
// level loader, so its checks see every car reachable from the start: the near ground widened and
// lengthened behind the machinery, its fence moved out to the new edges, the water widened along
// it, and the near side's cars copied over the ground, side by side and row behind row. Copies of
// the cars beyond the water are left out: they would land on the machines.
content::LevelSet CrowdedYard() {
    std::vector<content::LevelText> texts;
    if (!content::ReadLevelTexts(content::DefaultLevelFolder(), texts).empty() || texts.empty()) return {};
    rapidjson::Document yard;
    yard.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(
        texts.front().text.c_str());
    if (yard.HasParseError() || !yard.IsObject()) return {};
    auto& alloc = yard.GetAllocator();
    auto pair = [&alloc](float a, float b) {
        rapidjson::Value v(rapidjson::kArrayType);
        v.PushBack(a, alloc).PushBack(b, alloc);
        return v;
    };
    // The near ground from behind the last row to the bank, across every column.
    constexpr float kLeft = -66, kRight = 110, kBack = -280, kBank = 51;
    for (auto& ground : yard["grounds"].GetArray())
        if (ground["name"] == "Ground") {
            ground["center"] = pair((kLeft + kRight) / 2, (kBack + kBank) / 2);
            ground["size"] = pair(kRight - kLeft, kBank - kBack);
        }
    for (auto& water : yard["waters"].GetArray()) {
        water["center"] = pair((kLeft + kRight) / 2, water["center"][1].GetFloat());
        water["size"] = pair(kRight - kLeft + 8, water["size"][1].GetFloat());
    }
    for (auto& fence : yard["fences"].GetArray())
        if (fence["name"] == "NearFence") {
            // Open over the bridge's width, as the first yard's is.
            rapidjson::Value points(rapidjson::kArrayType);
            const float at[][2] = {{-4, kBank},     {kLeft, kBank},  {kLeft, kBack},
                                   {kRight, kBack}, {kRight, kBank}, {4, kBank}};
            for (const auto& p : at) points.PushBack(pair(p[0], p[1]), alloc);
            fence["points"] = points;
        }
    // Each group's own spots, before any copy joins them.
    std::vector<rapidjson::SizeType> originals;
    int cars = 0;
    for (const auto& group : yard["cars"].GetArray()) {
        originals.push_back(group["spots"].Size());
        cars += static_cast<int>(group["spots"].Size());
    }
    const int wanted = cars * 16;
    const float columns[] = {0, -44, 44, 88};
    const float rows[] = {0, -70, -140, -210, -280};
    for (float dz : rows)
        for (float dx : columns) {
            if (dx == 0 && dz == 0) continue;
            std::size_t g = 0;
            for (auto& group : yard["cars"].GetArray()) {
                rapidjson::Value& spots = group["spots"];
                for (rapidjson::SizeType i = 0; i < originals[g] && cars < wanted; ++i) {
                    const float x = spots[i][0].GetFloat(), z = spots[i][1].GetFloat(),
                                yaw = spots[i][2].GetFloat();
                    if (z >= 44) continue;
                    rapidjson::Value spot = pair(x + dx, z + dz);
                    spot.PushBack(yaw, alloc);
                    spots.PushBack(spot, alloc);
                    ++cars;
                }
                ++g;
            }
        }
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    yard.Accept(writer);
    const content::LevelLoad load = content::ParseLevels({{"crowded yard", text.GetString()}});
    if (!load.ok()) std::fprintf(stderr, "%s\n", load.error.c_str());
    return load.levels;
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

// The cars still to crush in the yard in play, as the HUD counts them.
int CarsLeft(engine::Scene& scene) {
    const GoalGuide* guide = scene.FindObjectOfType<GoalGuide>();
    return guide ? guide->view().carsReachable + guide->view().carsBeyondBridge : -1;
}

// The crowded yard with a 370-piece cargo filled under the loader by its own pickups (not timed),
// then two minutes of the autopilot with it, from full: it unloads and goes on crushing.
void BM_CrowdedYardFullLoader(benchmark::State& state) {
    const content::LevelSet yard = CrowdedYard();
    if (yard.empty()) {
        state.SkipWithError("the crowded yard was refused");
        return;
    }
    for (auto _ : state) {
        engine::Settings::UseMemory();
        Game game(yard, static_cast<std::uint64_t>(state.range(0)));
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
        const int carsBefore = CarsLeft(game.scene);
        const std::int32_t moneyBefore = DataManager::gameData->money;
        game.scene.ResetFrameCosts();
        game.Play(2 * kFramesPerMinute);
        Report(state, game.scene.frameCosts());
        double cars = 0;
        for (const auto& group : yard.front()->cars) cars += static_cast<double>(group.spots.size());
        state.counters["cars"] = cars;
        state.counters["cars left at start"] = carsBefore;
        state.counters["cars left at end"] = CarsLeft(game.scene);
        state.counters["aboard at start"] = full;
        state.counters["aboard at end"] = LoadCarManager::carCount;
        state.counters["coins earned"] = DataManager::gameData->money - moneyBefore;
    }
}
BENCHMARK(BM_CrowdedYardFullLoader)
    ->ArgName("seed")
    ->Arg(7)
    ->Arg(11)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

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
        state.counters["first yards won"] = LevelManager::leveNo() - 1;
        game.Play(40 * kFramesPerMinute);
        game.scene.ResetFrameCosts();
        game.Play(10 * kFramesPerMinute);
        Report(state, game.scene.frameCosts(), "last ");
        // An hour that stalls in a yard plays its last ten minutes standing still: cheap frames,
        // and no measure of the later yards.
        state.counters["yards won"] = LevelManager::leveNo() - 1;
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
