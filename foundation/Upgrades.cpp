#include "foundation/Upgrades.h"

#include "foundation/GameData.h"

#include <array>
#include <limits>

namespace {

using engine::Decimal;

const std::array<Upgrade, kUpgradeCount>& Table() {
    // Built on first use: the record's limits are read while other files' statics are set up.
    static const std::array<Upgrade, kUpgradeCount> table{{
        // A whole unit of top speed a step (one eighth more at first), so a purchase is felt at the
        // stick; the first purchase of every row is within reach of the first unload's pay.
        {"Speed", "SPEED", "maxSpeed", 1, 8, 12, 100, 2, [](const GameData& r) { return r.maxSpeed; },
         // The current speed rises with the top speed, so the purchase shows at once.
         [](GameData& r, const Decimal& step) {
             r.speed += step;
             r.maxSpeed += step;
         },
         [](GameData& r, const Decimal& v) { r.maxSpeed = v; }},
        {"Capacity", "CAPACITY", "loadCarCount", 60, 130, 370, 100, 2,
         [](const GameData& r) { return Decimal(r.loadCarCount); },
         [](GameData& r, const Decimal& step) { r.loadCarCount += step.ToInt32(); },
         [](GameData& r, const Decimal& v) { r.loadCarCount = v.ToInt32(); }},
        {"Weight", "WEIGHT", "weight", 1, Decimal::Parse("2.5"), Decimal::Parse("6.5"), 100, 2,
         [](const GameData& r) { return r.weight; },
         [](GameData& r, const Decimal& step) { r.weight += step; },
         [](GameData& r, const Decimal& v) { r.weight = v; }},
    }};
    return table;
}

} // namespace

std::int32_t Upgrade::NextPrice(std::int32_t price) const {
    const std::int64_t next = std::int64_t{price} * priceFactor;
    constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(next > most ? most : next);
}

std::span<const Upgrade, kUpgradeCount> Upgrades() {
    return Table();
}

const Upgrade& UpgradeAt(int row) {
    return Table().at(static_cast<std::size_t>(row));
}
