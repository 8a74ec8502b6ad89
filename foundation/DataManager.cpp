#include "foundation/DataManager.h"

#include "foundation/GameDataJson.h"
#include "foundation/NameManager.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/store/Settings.h"

ENGINE_REGISTER_RESET(DataManager, [] {
    DataManager::CarCount = 0;
    DataManager::gameData.reset();
});

void DataManager::Awake() {
    gameData = Load();
}

std::shared_ptr<GameData> DataManager::UpdateCarData(std::shared_ptr<GameData> data) {
    if (!data) {
        gameData = Load();
        return gameData;
    }
    Save(*data);
    gameData = std::move(data);
    return gameData;
}

std::shared_ptr<GameData> DataManager::FreshRecord() {
    auto data = std::make_shared<GameData>();
    data->speed = minSpeed;
    data->maxSpeed = minSpeed;
    data->weight = minWeight;
    data->loadCarCount = minLoadCarCount;
    GiveMissingParts(*data);
    return data;
}

// Every system reads the stocks and the bridge map without checking, so a record never lacks them.
void DataManager::GiveMissingParts(GameData& data) {
    if (!data.RecycleData) data.RecycleData = std::make_shared<::RecycleData>();
    if (!data.FactoryData) data.FactoryData = std::make_shared<::FactoryData>();
    if (!data.Bridge) data.Bridge = std::make_shared<BridgeMap>();
}

std::shared_ptr<GameData> DataManager::Load() {
    const std::string text = engine::Settings::GetString(NameManager::PreCarData);
    if (text.empty() || text == "{}") return FreshRecord();

    auto data = std::make_shared<GameData>();
    const GameDataJson::ReadResult read = GameDataJson::Read(text, *data);
    if (!read.clean()) {
        // The player's progress must survive a bad read: keep the text before any save replaces it.
        engine::Settings::SetString(unreadableKey, text);
        engine::Log::Error("DataManager: stored CarData is damaged; its text is kept under \"" +
                           unreadableKey + "\"");
        for (const std::string& problem : read.problems) engine::Log::Error("DataManager: " + problem);
    }
    if (!read.wellFormed) return FreshRecord();
    GiveMissingParts(*data);
    // A run always starts at the full bought top speed, whatever speed was stored.
    data->speed = data->maxSpeed;
    return data;
}

void DataManager::Save(const GameData& data) {
    GameDataJson::Write(data, saveText_);
    engine::Settings::SetString(NameManager::PreCarData, saveText_);
}
