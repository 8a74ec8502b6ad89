// Whole game frames while the machinery is busy: the recycler taking a full cargo, and the iron
// factory making and handing out pieces with the loader standing in its zone.
#include "content/Game.h"
#include "content/WorldParts.h"

#include "economy/RecycleFactory.h"
#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Settings.h"
#include "vehicle/LoadCarManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Times single scene frames with the player standing in one zone of a freshly built level. Both
// benchmarks make their own Game, which keeps settings in memory, builds the level and runs two
// untimed frames, then Park puts the player in the zone. Each loop then tops up the shared static
// state it depends on, so later frames still have work to do.
struct Game {
    Game() {
        engine::Settings::UseMemory();
        scene = std::make_unique<engine::Scene>();
        handles = content::BuildGame(*scene, {});
        for (int i = 0; i < 2; ++i) scene->RunFrame(1.0f / 60.0f);
    }

    void Park(const engine::Node& zone) {
        handles.player->setPosition(zone.position() + engine::Vector3{0, 0.05f, 0});
        // Clears any speed left from the earlier frames, which would otherwise carry the body on
        // from the spot it was just given.
        handles.player->GetComponent<engine::Rigidbody>()->setVelocity(engine::Vector3::zero());
    }

    void LoadCargo(int pieces) {
        engine::Node& loader = *handles.player;
        for (int i = 0; i < pieces; ++i) {
            engine::Node* piece =
                content::AddMesh(loader, "Piece", content::IronMesh(), LoadCarManager::GetPos());
            piece->setTag(NameManager::Car);
        }
    }

    std::unique_ptr<engine::Scene> scene;
    content::GameHandles handles;
};

void BM_FrameWhileTheRecyclerTakesCargo(benchmark::State& state) {
    Game game;
    // front() needs at least one node with this tag in the built level.
    game.Park(*game.scene->FindNodesWithTag(NameManager::Recycle).front());
    for (auto _ : state) {
        // A refill of 130 pieces happens only once the count has run out, with the clock paused so
        // that making them is not measured.
        if (LoadCarManager::carCount <= 0) {
            state.PauseTiming();
            DataManager::gameData->RecycleData->CurrentCapacity = 0;
            game.LoadCargo(130);
            state.ResumeTiming();
        }
        game.scene->RunFrame(engine::Time::fixedDeltaTime());
    }
}
BENCHMARK(BM_FrameWhileTheRecyclerTakesCargo);

void BM_FrameAtTheIronFactory(benchmark::State& state) {
    Game game;
    game.Park(game.scene->FindObjectOfType<RecycleFactory>()->node());
    for (auto _ : state) {
        // Set again before each frame, so what one frame takes cannot starve the next.
        DataManager::gameData->RecycleData->CurrentCapacity = 100;
        game.scene->RunFrame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_FrameAtTheIronFactory);

} // namespace
