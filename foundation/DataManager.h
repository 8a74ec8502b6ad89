#pragma once
// Owner of the live game record: loads it from the settings store when created and writes it back
// whole whenever a system asks, plus the limits of what can be bought.
#include "foundation/BaseManager.h"
#include "foundation/GameData.h"
#include "foundation/Upgrades.h"
#include "platform/decimal/Decimal.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DataManager : public BaseManager {
    ENGINE_COMPONENT(DataManager)

public:
    // Cars left under the current level's car container; 0 means the level is cleared.
    static inline std::int32_t CarCount = 0;
    // The upgrades' limits, as the upgrade table sets them: the highest that can be bought and
    // a fresh record's values. minSpeed is the top speed (and speed) of a fresh record, not the
    // crawling speed GameData::minSpeed().
    static inline const engine::Decimal maxSpeed = UpgradeAt(kSpeedUpgrade).highest;
    static inline const engine::Decimal maxWeight = UpgradeAt(kWeightUpgrade).highest;
    static inline const engine::Decimal maxLoadCarCount = UpgradeAt(kCapacityUpgrade).highest;
    static inline const engine::Decimal minSpeed = UpgradeAt(kSpeedUpgrade).lowest;
    static inline const engine::Decimal minWeight = UpgradeAt(kWeightUpgrade).lowest;
    static inline const std::int32_t minLoadCarCount = UpgradeAt(kCapacityUpgrade).lowest.ToInt32();
    // The live record. Systems change it in place and then pass it back to UpdateCarData.
    static inline std::shared_ptr<GameData> gameData;

    // With a record: stores it under "CarData" and makes it the live record. Without: loads.
    // Returns the live record.
    static std::shared_ptr<GameData> UpdateCarData(std::shared_ptr<GameData> data = nullptr);

    // Stored text of the record that could not be taken whole is kept under this key followed by
    // "." and a digest of the text, before anything can overwrite it: each distinct damaged text
    // gets its own key, so a later bad read never replaces an earlier copy.
    static inline const std::string unreadableKey = "CarData.unreadable";
    // A stored record longer than this is refused as damaged; a bridge name longer than this is
    // dropped from the record.
    static constexpr std::size_t maxRecordText = 64 * 1024;
    static constexpr std::size_t maxBridgeName = 256;
    // The stored keys a damaged store is searched for first: the record, then the bridges opened.
    static std::vector<std::string> PreciousKeys();

protected:
    void Awake() override;

private:
    static std::shared_ptr<GameData> Load();
    static std::shared_ptr<GameData> FreshRecord();
    static void GiveMissingParts(GameData& data);
    // Puts every member outside what the game can reach back to its fresh value, saying why.
    static void Validate(GameData& data, std::vector<std::string>& problems);
    // Copies what was stored under "CarData" to its own kept key; returns the key.
    static std::string Keep(const std::string& text, bool isNumber, int number);
    static void Save(const GameData& data);
    // Reused by every save, so steady saving allocates nothing of its own.
    static inline std::string saveText_;
};
