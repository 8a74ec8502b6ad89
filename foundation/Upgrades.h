#pragma once
// What the upgrade pad sells: one row an upgrade, in the order the panel shows them. The panel
// sells from it, the guide and the autopilot weigh purchases by it, and the record keeps each
// member within the row's limits. Adding an upgrade is adding a row here (and the record member it
// raises, if it is a new one).
#include "platform/decimal/Decimal.h"

#include <cstdint>
#include <span>

class GameData;

struct Upgrade {
    // The panel row's node name and the caption it shows.
    const char* name;
    const char* caption;
    // The record's stored member the row raises, as it is named in the stored record.
    const char* member;
    // Each purchase raises the member by `step`, from `lowest` (a fresh record) up to `highest`.
    engine::Decimal step;
    engine::Decimal lowest;
    engine::Decimal highest;
    // The first purchase costs `firstPrice`; each one after it `priceFactor` times the one before.
    std::int32_t firstPrice;
    std::int32_t priceFactor;
    // The member's value as a decimal, and its change by one step.
    engine::Decimal (*value)(const GameData& record);
    void (*raise)(GameData& record, const engine::Decimal& step);
    // Sets the member to `v` (a fresh record, or one whose stored value lies outside the limits).
    void (*set)(GameData& record, const engine::Decimal& v);

    // The next step would pass `highest`.
    bool AtLimit(const GameData& record) const { return value(record) + step > highest; }
    // What the purchase after one that cost `price` costs, kept within 32 bits.
    std::int32_t NextPrice(std::int32_t price) const;
};

// The rows, in the panel's order.
enum UpgradeRow { kSpeedUpgrade, kCapacityUpgrade, kWeightUpgrade, kUpgradeCount };
std::span<const Upgrade, kUpgradeCount> Upgrades();
const Upgrade& UpgradeAt(int row);
