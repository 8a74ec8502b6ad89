// The autopilot plays the game from a fresh record, as a player would: it crushes every car, pays
// for every bridge, buys upgrades, wins the hand-made yards well within half an hour and goes on
// through the first made yards, steered by nothing but their level data.
#include "content/Game.h"
#include "content/LevelFile.h"
#include "content/MadeYards.h"

#include "economy/SellShop.h"
#include "foundation/DataManager.h"
#include "foundation/LevelManager.h"
#include "foundation/YardRecord.h"
#include "platform/core/Core.h"
#include "platform/core/HeadlessLoop.h"
#include "platform/store/Settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// Plays `files` and the yards made after them, through yard `through`, from a fresh record with
// seed 7: every yard is won, its bridges paid off, and the files' yards within `filesWithin`
// seconds.
void WinsTheYards(const content::LevelSet& files, int through, double filesWithin) {
    // The files' yards, then the made ones as the game makes them.
    content::LevelSet levels = files;
    for (int n = static_cast<int>(files.size()) + 1; n <= through; ++n) {
        const auto made = content::YardData(files, n);
        ASSERT_NE(made, nullptr) << "yard " << n;
        levels.push_back(made);
    }
    engine::Settings::UseMemory();
    const int errorsBefore = engine::Log::errorCount();
    engine::Scene scene;
    engine::Random::InitState(7);
    content::BuildGame(scene, {.autoplay = true}, files);

    // When each yard was won: the stored level number passes its number.
    std::vector<double> wonAt;
    const auto last = static_cast<std::int32_t>(levels.size());
    engine::HeadlessOptions options;
    options.seconds = 7200.0;
    options.afterFrame = [&] {
        const std::int32_t won = LevelManager::leveNo() - 1;
        while (static_cast<std::int32_t>(wonAt.size()) < won) wonAt.push_back(engine::Time::time());
        return won < last;
    };
    engine::RunHeadless(scene, options);

    for (std::size_t i = 0; i < wonAt.size(); ++i)
        std::printf("yard %zu (%s) won after %.0f s\n", i + 1, levels[i]->name.c_str(),
                    wonAt[i] - (i ? wonAt[i - 1] : 0.0));
    ASSERT_EQ(wonAt.size(), levels.size())
        << "stuck in yard " << wonAt.size() + 1 << " at " << engine::Time::time() << " s";
    EXPECT_LT(wonAt[files.size() - 1], filesWithin);
    // Every yard won is in the yard record, with its time and coins.
    const auto won = YardRecord::Won();
    EXPECT_EQ(won.size(), levels.size());
    for (const auto& [n, best] : won) {
        std::printf("yard %d: %.0f s, %lld coins\n", n, best.seconds, static_cast<long long>(best.coins));
        EXPECT_GT(best.coins, 0) << n;
    }
    EXPECT_EQ(engine::Log::errorCount() - errorsBefore + scene.exceptionCount(), 0);
    const GameData& record = *DataManager::gameData;
    for (const auto& level : levels)
        for (const content::LevelBridge& b : level->bridges) {
            ASSERT_TRUE(record.Bridge->contains(b.zone)) << b.zone;
            EXPECT_EQ(record.Bridge->at(b.zone), 0) << b.zone << " was never paid off";
        }
    EXPECT_GT(record.weight, DataManager::minWeight) << "it never bought an upgrade";
}

} // namespace

TEST(Yards, TheAutopilotWinsTheFirstTwelveYardsFromAFreshRecord) {
    const content::LevelSet& files = content::DefaultLevels().levels;
    ASSERT_GE(files.size(), 5u) << content::DefaultLevels().error;
    WinsTheYards(files, 12, 1800.0);
}

// The yards made after the first yard alone (as the hour's benchmark plays them) come in another
// order and with other money at hand. Their eighth and fourteenth have rafts: coming back to the
// eighth's far landing, the loader once circled by the gap for good, as if on a car, where standing
// still never counts as stuck; in the fourteenth it backed off a landed raft into the water.
TEST(Yards, TheAutopilotWinsTheYardsMadeAfterTheFirstYardAlone) {
    const content::LevelSet& files = content::DefaultLevels().levels;
    ASSERT_FALSE(files.empty()) << content::DefaultLevels().error;
    WinsTheYards({files.front()}, 14, 300.0);
}

// A yard without a part factory and a sell point pays through the recycler alone: its parts come as
// coins, and the autopilot, led by the guide, still crosses the bridge and wins it.
TEST(Yards, AYardWithoutThePartFactoryAndTheSellPointIsWonThroughTheRecycler) {
    const content::LevelSet& levels = content::DefaultLevels().levels;
    ASSERT_FALSE(levels.empty()) << content::DefaultLevels().error;
    auto yard = std::make_shared<content::LevelData>(*levels.front());
    std::erase_if(yard->machines, [](const content::LevelMachine& m) {
        return m.kind == content::MachineKind::PartFactory || m.kind == content::MachineKind::SellPoint;
    });
    ASSERT_EQ(yard->machines.size(), levels.front()->machines.size() - 2);
    engine::Settings::UseMemory();
    const int errorsBefore = engine::Log::errorCount();
    engine::Scene scene;
    engine::Random::InitState(7);
    content::BuildGame(scene, {.autoplay = true}, {yard});
    EXPECT_EQ(scene.FindObjectOfType<SellShop>(), nullptr);

    engine::HeadlessOptions options;
    options.seconds = 1200.0;
    options.afterFrame = [&] { return LevelManager::leveNo() < 2; };
    engine::RunHeadless(scene, options);
    std::printf("the yard without them won after %.0f s\n", engine::Time::time());
    ASSERT_GE(LevelManager::leveNo(), 2) << "stuck at " << engine::Time::time() << " s";
    EXPECT_EQ(engine::Log::errorCount() - errorsBefore + scene.exceptionCount(), 0);
    const GameData& record = *DataManager::gameData;
    for (const content::LevelBridge& b : yard->bridges) EXPECT_EQ(record.Bridge->at(b.zone), 0) << b.zone;
    EXPECT_EQ(record.part, 0) << "no part is paid where none can be sold";
}
