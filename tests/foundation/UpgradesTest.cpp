// The upgrade table as the panel and the record rely on it.
#include "foundation/Upgrades.h"
#include "foundation/GameData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// The panel shows "Max" and stops selling when the next step would pass the limit: a row whose
// steps do not land on its limit would end one purchase short of it, its bar never full.
TEST(Upgrades, EveryRowClimbsFromItsLowestToItsLimitInWholeSteps) {
    std::set<std::string> members, names;
    for (const Upgrade& row : Upgrades()) {
        EXPECT_TRUE(members.insert(row.member).second) << row.member << " raised by two rows";
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        GameData record;
        row.set(record, row.lowest);
        int purchases = 0;
        while (!row.AtLimit(record) && purchases < 100) row.raise(record, row.step), ++purchases;
        EXPECT_EQ(row.value(record), row.highest) << row.name << " after " << purchases << " purchases";
        EXPECT_GT(purchases, 0) << row.name;
        EXPECT_GT(row.firstPrice, 0) << row.name;
    }
}

TEST(Upgrades, PricesGrowByTheRowsFactorAndStopAtTheTopOf32Bits) {
    const Upgrade& row = UpgradeAt(kSpeedUpgrade);
    EXPECT_EQ(row.NextPrice(200), 400);
    EXPECT_EQ(row.NextPrice(1600), 3200);
    EXPECT_EQ(row.NextPrice(2'000'000'000), 2'147'483'647);
}
