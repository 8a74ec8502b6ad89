// The record's save and load as the game does them many times a second at a bridge or a factory
// intake, against the real file store; and a pool request.
#include "foundation/DataManager.h"
#include "foundation/GameDataJson.h"
#include "foundation/LPoolManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Scene.h"
#include "platform/store/Settings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

// A record as a player deep into the game has it: large counters, bought values, a few bridges.
std::shared_ptr<GameData> PlayedRecord() {
    auto data = DataManager::UpdateCarData();
    data->money = 1234567;
    data->iron = 4321;
    data->part = 987;
    data->maxSpeed = engine::Decimal::Parse("9.5");
    data->speed = data->maxSpeed;
    data->weight = engine::Decimal::Parse("4.5");
    data->loadCarCount = 250;
    data->RecycleData->CurrentCapacity = 63;
    data->FactoryData->CurrentCapacity = 17;
    for (const char* name : {"BridgeStart", "BridgeRiver", "BridgeHill", "BridgeDock"})
        (*data->Bridge)[name] = 750;
    return data;
}

// The settings store opened on a file in a fresh temporary folder, closed and removed afterwards.
class FileStore {
public:
    FileStore() {
        dir_ = std::filesystem::temp_directory_path() / ("scrapyard-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        engine::Settings::OpenFile((dir_ / "settings.db").string());
    }
    ~FileStore() {
        engine::Settings::Close();
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
};

void BM_SaveRecordToFileStore(benchmark::State& state) {
    engine::Scene scene;
    FileStore store;
    auto data = PlayedRecord();
    for (auto _ : state) {
        data->speed = data->maxSpeed;
        DataManager::UpdateCarData(data);
    }
}
BENCHMARK(BM_SaveRecordToFileStore);

void BM_LoadRecordFromFileStore(benchmark::State& state) {
    engine::Scene scene;
    FileStore store;
    DataManager::UpdateCarData(PlayedRecord());
    for (auto _ : state) benchmark::DoNotOptimize(DataManager::UpdateCarData());
}
BENCHMARK(BM_LoadRecordFromFileStore);

void BM_WriteRecordText(benchmark::State& state) {
    engine::Scene scene;
    auto data = PlayedRecord();
    std::string text;
    for (auto _ : state) {
        GameDataJson::Write(*data, text);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_WriteRecordText);

// A pool made with 1,000 copies: every request finds an unused head and makes a new copy, as the
// game's pools do.
void BM_ReleaseFromPoolOfThousand(benchmark::State& state) {
    engine::Scene scene;
    engine::Template coin("Coin", [](engine::Node& root) { root.scene().CreateNode("Shine", &root); });
    {
        engine::Scene::BuildScope scope(scene);
        auto* pools = scene.CreateNode("Pools")->AddComponent<LPoolManager>();
        pools->pools = {Pool(coin, 1000)};
    }
    const engine::Quaternion turn = engine::Quaternion::Euler({0, 30, 0});
    for (auto _ : state)
        benchmark::DoNotOptimize(LPoolManager::Release(NameManager::PoolCoin, {1, 2, 3}, turn));
}
BENCHMARK(BM_ReleaseFromPoolOfThousand)->Iterations(20000);

// A pool of none whose one object stays in use: the head is handed out again every time.
void BM_ReleaseReusingTheHead(benchmark::State& state) {
    engine::Scene scene;
    engine::Template coin("Coin", [](engine::Node&) {});
    {
        engine::Scene::BuildScope scope(scene);
        auto* pools = scene.CreateNode("Pools")->AddComponent<LPoolManager>();
        pools->pools = {Pool(coin, 0)};
    }
    for (auto _ : state) benchmark::DoNotOptimize(LPoolManager::Release(NameManager::PoolCoin, {1, 2, 3}));
}
BENCHMARK(BM_ReleaseReusingTheHead);

} // namespace
