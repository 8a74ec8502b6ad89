#pragma once
// The player's progress: one record, owned by DataManager, changed in place by every system that
// earns, spends or upgrades, and stored whole as JSON after each change.
#include "platform/decimal/Decimal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A stock of units waiting to be processed.
class RecycleData {
public:
    std::int32_t MaxCapacity = 100;
    std::int32_t CurrentCapacity = 0;

    bool operator==(const RecycleData&) const = default;
};

// The part factory's stock of delivered iron; the same shape as the recycler's.
class FactoryData {
public:
    std::int32_t MaxCapacity = 100;
    std::int32_t CurrentCapacity = 0;

    bool operator==(const FactoryData&) const = default;
};

// Remaining price per bridge, keyed by the bridge's object name. Keeps the order in which bridges
// were added, so a record read and written back keeps its text.
class BridgeMap {
public:
    using Entry = std::pair<std::string, std::int32_t>;

    bool contains(std::string_view name) const { return Find(name) != nullptr; }
    // Throws MissingKey naming the bridge.
    std::int32_t at(std::string_view name) const;
    // The entry for `name`, added with 0 when absent.
    std::int32_t& operator[](std::string_view name);
    void insert_or_assign(std::string_view name, std::int32_t price) { (*this)[name] = price; }
    bool erase(std::string_view name);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    bool operator==(const BridgeMap&) const = default;

private:
    const Entry* Find(std::string_view name) const;
    std::vector<Entry> entries_;
};

class GameData {
public:
    std::int32_t money = 0;
    std::int32_t iron = 0;
    std::int32_t part = 0;
    // The current driving speed; set back to maxSpeed on every load.
    engine::Decimal speed;
    // Wheel spin rate, derived from maxSpeed on every read.
    engine::Decimal rotationSpeed() const;
    // The top speed bought so far.
    engine::Decimal maxSpeed;
    // The crawling speed of a full stack, derived from maxSpeed on every read.
    engine::Decimal minSpeed() const;
    engine::Decimal weight;
    // How many cars the cargo stack takes.
    std::int32_t loadCarCount = 0;
    // The three references are empty only in a record just constructed; a loaded record has all.
    std::shared_ptr<::RecycleData> RecycleData;
    std::shared_ptr<::FactoryData> FactoryData;
    std::shared_ptr<BridgeMap> Bridge;

    // Counters stop at the 32-bit limits instead of wrapping; amounts may be negative.
    void AddMoney(std::int32_t amount) { money = SaturatingAdd(money, amount); }
    void AddIron(std::int32_t amount) { iron = SaturatingAdd(iron, amount); }
    void AddPart(std::int32_t amount) { part = SaturatingAdd(part, amount); }
    static std::int32_t SaturatingAdd(std::int32_t value, std::int32_t amount);

    // Stored members only; the references compare by what they hold.
    bool SameStoredValues(const GameData& other) const;
};
