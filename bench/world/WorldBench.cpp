// The world's costs: a physics step while the loader pays at a bridge (each step saves the whole
// record), a fence rebuilt along a long path, and copying a level from its template, which is the
// hitch a player meets when the next level is created.
#include "content/Game.h"
#include "content/Level.h"
#include "content/LevelFile.h"
#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/LPoolManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Settings.h"
#include "platform/ui/Text.h"
#include "vehicle/BridgeManager.h"
#include "vehicle/CreateBridge.h"
#include "vehicle/FenceWall.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_BridgePayingStep(benchmark::State& state) {
    // Settings go to memory before any manager exists, so the saving measured here does not
    // include a disk.
    engine::Settings::UseMemory();
    engine::Scene scene;
    {
        // The braces close the build scope before the first frame runs, by which time the fields
        // below have all been set.
        engine::Scene::BuildScope scope(scene);
        engine::Node* registry = scene.CreateNode("Managers");
        registry->AddComponent<FuncManager>();
        scene.CreateNode("DataManager", registry)->AddComponent<DataManager>();
        auto* pools = scene.CreateNode("LPoolManager", registry)->AddComponent<LPoolManager>();
        pools->pools.emplace_back(engine::Template("BridgeCost", [](engine::Node& root) {
            root.scene().CreateNode("Text", &root)->AddComponent<engine::Text>();
        }));
        scene.CreateNode("[BridgeManager]")->AddComponent<BridgeManager>();
        engine::Node* zone = scene.CreateNode("Bridge1");
        // Neither the zone nor the player is given a position, so their boxes overlap from the
        // start and the player stands in the trigger without having to drive there.
        zone->AddComponent<engine::BoxCollider>(
            engine::BoxCollider::Def{.size = {4, 2, 4}, .isTrigger = true});
        auto* site = zone->AddComponent<CreateBridge>();
        // Never paid off while measured.
        site->count = 2'000'000'000;
        site->bridge = scene.CreateNode("BridgeModel");
        engine::Node* player = scene.CreateNode(NameManager::Player);
        player->setTag(NameManager::Player);
        // Kinematic and without gravity, the player stays in the zone however many frames the
        // bench runs.
        player->AddComponent<engine::Rigidbody>(
            engine::Rigidbody::Def{.useGravity = false, .isKinematic = true});
        player->AddComponent<engine::BoxCollider>(engine::BoxCollider::Def{.isTrigger = true});
    }
    // This frame takes the start-up work out of the timing, and gameData has to exist after it
    // because the next line writes through it.
    scene.RunFrame(0.02f);
    // Set after the first frame, so nothing that frame loads can overwrite it. The sum still fits
    // a signed 32-bit integer, whose limit is 2,147,483,647.
    DataManager::gameData->money = 2'000'000'000;
    for (auto _ : state) scene.RunFrame(0.02f);
    benchmark::DoNotOptimize(DataManager::gameData->money);
}
BENCHMARK(BM_BridgePayingStep);

void BM_FenceWallRebuild(benchmark::State& state) {
    engine::Scene scene;
    content::SetUpLayers();
    engine::Node* path = scene.CreateNode("Path");
    const int points = static_cast<int>(state.range(0));
    for (int i = 0; i < points; ++i) {
        // The points lie on a circle of radius 40. With 8 points they are 45 degrees apart, and
        // the last stops one step short of the first, so no point is doubled.
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
        scene.CreateNode("P" + std::to_string(i), path)->setPosition({40 * std::cos(a), 0, 40 * std::sin(a)});
    }
    auto* fence = scene.CreateNode("Fence")->AddComponent<FenceWall>();
    fence->PathParent = path;
    fence->IsClose = true;
    // From the second pass on, the call finds the fence of the pass before, so the figure is that
    // of a rebuild and not of a first build.
    for (auto _ : state) fence->CreateFenceWall();
}
// The circle keeps its size, so more points mean shorter sides: about 30.6 units long with 8
// points and 3.9 with 64.
BENCHMARK(BM_FenceWallRebuild)->Arg(8)->Arg(64);

void BM_LevelCopy(benchmark::State& state) {
    engine::Settings::UseMemory();
    engine::Scene scene;
    // The whole game is built first because the copies go under its "[Levels]" node, which is
    // looked up below.
    content::BuildGame(scene, {});
    const std::vector<engine::Template> levels = content::LevelTemplates(content::DefaultLevels().levels);
    engine::Node* parent = scene.Find("[Levels]");
    // The argument is used as an index unchecked, so the level set needs at least two levels for
    // the arguments 0 and 1.
    const engine::Template& level = levels[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        engine::Node* copy = scene.Instantiate(level, parent);
        // Each copy is removed with the clock stopped. Left in place, the copies would pile up
        // under the parent, and later passes would run in an ever larger scene.
        state.PauseTiming();
        scene.DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
