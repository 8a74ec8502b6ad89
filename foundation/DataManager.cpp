/*
 * Keeps the player's progress usable when the store is damaged: Load starts from a fresh record,
 * reads the stored text over it and puts back what lies outside the limits. Awake loads once;
 * UpdateCarData saves the record it is given, or loads again without one. When anything was wrong,
 * Load copies the stored entry to a key of its own through Keep, because the next Save overwrites
 * the original. The live record and the save buffer are static, so they belong to the class and
 * not to one component.
 */
#include "foundation/DataManager.h"

#include "foundation/GameDataJson.h"
#include "foundation/NameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/StaticState.h"
#include "platform/store/Settings.h"
#include "platform/store/SettingsRetry.h"

#include <cstdio>
#include <limits>

// These statics outlive any one DataManager. The save buffer needs no reset, since a write clears
// it first.
ENGINE_REGISTER_RESET(DataManager, [] {
    DataManager::CarCount = 0;
    DataManager::gameData.reset();
});

void DataManager::Awake() {
    // Saves the store could not take at once are retried at the end of each frame.
    scene().System<engine::SettingsRetry>();
    gameData = Load();
}

// Loading replaces the live record with a new object, so a pointer taken earlier goes on pointing
// at the old one.
std::shared_ptr<GameData> DataManager::UpdateCarData(std::shared_ptr<GameData> data) {
    if (!data) {
        gameData = Load();
        return gameData;
    }
    // Save has to come before the move, which leaves `data` empty.
    Save(*data);
    gameData = std::move(data);
    return gameData;
}

std::shared_ptr<GameData> DataManager::FreshRecord() {
    auto data = std::make_shared<GameData>();
    for (const Upgrade& upgrade : Upgrades()) upgrade.set(*data, upgrade.lowest);
    // The loop has to run first, since speed copies the maxSpeed in place at this point.
    data->speed = data->maxSpeed;
    GiveMissingParts(*data);
    return data;
}

// Every system reads the stocks and the bridge map without checking, so a record never lacks them.
void DataManager::GiveMissingParts(GameData& data) {
    if (!data.RecycleData) data.RecycleData = std::make_shared<::RecycleData>();
    if (!data.FactoryData) data.FactoryData = std::make_shared<::FactoryData>();
    if (!data.Bridge) data.Bridge = std::make_shared<BridgeMap>();
}

namespace {

// FNV-1a: a stable digest of a text, short enough for a key.
std::string Digest(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    // The cast keeps a byte above 127 from being sign-extended, so the digest does not depend on
    // whether char is signed. The product wraps modulo 2^64, as FNV-1a expects.
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// An int entry answers the same whatever the fallback; a text or a missing key does not.
bool StoredAsNumber(const std::string& key) {
    return engine::Settings::HasKey(key) &&
           engine::Settings::GetInt(key, 0) == engine::Settings::GetInt(key, 1);
}

template <class T>
void Limit(T& value, const T& low, const T& high, const T& fresh, const char* name,
           std::vector<std::string>& problems) {
    // Both ends are allowed. The message is built before the value is replaced so that it can
    // quote the bad one: a money of -5 gives "-5 is outside 0..2147483647; took 0".
    if (value >= low && value <= high) return;
    problems.push_back("\"" + std::string(name) + "\" " + engine::Decimal(value).ToString() + " is outside " +
                       engine::Decimal(low).ToString() + ".." + engine::Decimal(high).ToString() + "; took " +
                       engine::Decimal(fresh).ToString());
    value = fresh;
}

} // namespace

std::vector<std::string> DataManager::PreciousKeys() {
    return {NameManager::PreCarData, NameManager::PreBridgeData};
}

std::shared_ptr<GameData> DataManager::Load() {
    const std::string& key = NameManager::PreCarData;
    if (StoredAsNumber(key)) {
        const int number = engine::Settings::GetInt(key);
        engine::Log::Error("DataManager: stored CarData is the number " + std::to_string(number) +
                           ", not a record; kept under \"" + Keep({}, true, number) + "\"");
        engine::Settings::Announce("Saved progress could not be read; a copy is kept");
        return FreshRecord();
    }
    const std::string text = engine::Settings::GetString(key);
    // Counts as no record yet, so nothing is reported or kept.
    if (text.empty() || text == "{}") return FreshRecord();

    // Read leaves this record untouched when the text is not well formed, and a number that is
    // absent or of the wrong kind keeps its fresh value.
    auto data = FreshRecord();
    std::vector<std::string> problems;
    // Exactly 65536 bytes are still parsed; with one more the fresh record is used without a read.
    if (text.size() > maxRecordText) {
        problems.push_back("the text is " + std::to_string(text.size()) +
                           " bytes long, more than a record can be");
    } else {
        const GameDataJson::ReadResult read = GameDataJson::Read(text, *data);
        if (!read.wellFormed) problems.emplace_back("the text is not one JSON object");
        if (!read.missing.empty()) {
            std::string names;
            for (const std::string& name : read.missing)
                names += (names.empty() ? "\"" : ", \"") + name + "\"";
            problems.push_back("missing " + names + "; took the fresh values");
        }
        problems.insert(problems.end(), read.problems.begin(), read.problems.end());
        // A null in the text empties a reference, and Validate dereferences all three.
        GiveMissingParts(*data);
        Validate(*data, problems);
    }
    if (!problems.empty()) {
        // The player's progress must survive a bad read: keep the text before any save replaces it.
        engine::Log::Error("DataManager: stored CarData is damaged; its text is kept under \"" +
                           Keep(text, false, 0) + "\"");
        engine::Settings::Announce("Saved progress could not be read whole; a copy is kept");
        for (const std::string& problem : problems) engine::Log::Error("DataManager: " + problem);
    }
    // A run always starts at the full bought top speed, whatever speed was stored.
    data->speed = data->maxSpeed;
    return data;
}

// The stored speed needs no check of its own here, because Load overwrites it with maxSpeed
// afterwards.
void DataManager::Validate(GameData& data, std::vector<std::string>& problems) {
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    Limit(data.money, 0, most, 0, "money", problems);
    Limit(data.iron, 0, most, 0, "iron", problems);
    Limit(data.part, 0, most, 0, "part", problems);
    for (const Upgrade& upgrade : Upgrades()) {
        engine::Decimal value = upgrade.value(data);
        Limit(value, upgrade.lowest, upgrade.highest, upgrade.lowest, upgrade.member, problems);
        upgrade.set(data, value);
    }
    const auto stock = [&](auto& s, const char* max, const char* current) {
        // MaxCapacity goes first because its repaired value is the upper limit of CurrentCapacity.
        // Stored as 0 and 50, the pair becomes 100 and 50; stored as 40 and 50, it becomes 40 and
        // 0.
        Limit(s.MaxCapacity, 1, most, 100, max, problems);
        Limit(s.CurrentCapacity, 0, s.MaxCapacity, 0, current, problems);
    };
    stock(*data.RecycleData, "RecycleData.MaxCapacity", "RecycleData.CurrentCapacity");
    stock(*data.FactoryData, "FactoryData.MaxCapacity", "FactoryData.CurrentCapacity");
    // A bridge left out is met again as new and priced in full.
    std::vector<std::string> dropped;
    // Names are collected here and erased after the loop, because erasing from the map's vector
    // would invalidate the iterators in use.
    for (const auto& [name, price] : *data.Bridge) {
        if (name.size() > maxBridgeName)
            problems.push_back("a bridge name of " + std::to_string(name.size()) +
                               " bytes is too long; the bridge is dropped");
        else if (price < 0)
            problems.push_back("\"Bridge." + name + "\" " + std::to_string(price) +
                               " is negative; the bridge is dropped");
        else
            continue;
        dropped.push_back(name);
    }
    for (const std::string& name : dropped) data.Bridge->erase(name);
}

std::string DataManager::Keep(const std::string& text, bool isNumber, int number) {
    const std::string content = isNumber ? "number " + std::to_string(number) : text;
    const std::string base = unreadableKey + "." + Digest(content);
    std::string key = base;
    // An equal copy is reused, so a damaged text that is read again is kept once; otherwise the
    // search moves on to "-2", "-3" and so on. The kind is compared too, since the number 5 and
    // the text "number 5" share a digest.
    for (int n = 2; engine::Settings::HasKey(key); ++n) {
        const bool same = isNumber ? StoredAsNumber(key) && engine::Settings::GetInt(key) == number
                                   : !StoredAsNumber(key) && engine::Settings::GetString(key) == text;
        if (same) return key;
        key = base + "-" + std::to_string(n);
    }
    if (isNumber)
        engine::Settings::SetInt(key, number);
    else
        engine::Settings::SetString(key, text);
    return key;
}

void DataManager::Save(const GameData& data) {
    GameDataJson::Write(data, saveText_);
    engine::Settings::SetString(NameManager::PreCarData, saveText_);
}
