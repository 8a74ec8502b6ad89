// Two minutes of the autopilot playing the first level, headless, as a player would see it.
#include "app/RunReport.h"
#include "content/Game.h"

#include "platform/core/Core.h"
#include "platform/core/HeadlessLoop.h"
#include "platform/store/Settings.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace {

struct Outcome {
    int crushed = 0;
    int collected = 0;
    int errors = 0;
    std::string report; // without the wall-clock time
};

Outcome Play(std::uint64_t seed, double seconds) {
    engine::Settings::UseMemory();
    engine::Scene scene;
    engine::Random::InitState(seed);
    const content::GameHandles game = content::BuildGame(scene, {.autoplay = true});
    auto* stats = scene.CreateNode("[RunStats]")->AddComponent<RunStats>();
    stats->player = game.player;
    engine::HeadlessOptions options;
    options.seconds = seconds;
    engine::LoopStats loop = engine::RunHeadless(scene, options);
    loop.wallSeconds = 0;
    Outcome out;
    out.crushed = stats->carsCrushed();
    out.collected = stats->piecesCollected();
    out.errors = engine::Log::errorCount() + scene.exceptionCount();
    out.report = RunReportJson(loop, *stats, out.errors);
    return out;
}

} // namespace

TEST(Autoplay, TwoMinutesCrushAndCollectWithoutErrorsTheSameWayEveryTime) {
    const Outcome first = Play(7, 120.0);
    EXPECT_GE(first.crushed, 5);
    EXPECT_GE(first.collected, 20);
    EXPECT_EQ(first.errors, 0);
    rapidjson::Document doc;
    doc.Parse(first.report.c_str());
    ASSERT_FALSE(doc.HasParseError()) << first.report;
    EXPECT_EQ(doc["carsCrushed"].GetInt(), first.crushed);
    EXPECT_TRUE(doc["record"].IsObject());
    // The first rewards in the order a player meets them: a crush, then coins for it, then a step
    // of the loader bought with them.
    const auto& m = doc["milestones"];
    ASSERT_TRUE(m.IsObject()) << first.report;
    for (const char* key : {"firstCrush", "firstCoin", "firstUpgrade"})
        ASSERT_TRUE(m[key].IsNumber()) << key << " in " << first.report;
    EXPECT_GT(m["firstCrush"].GetDouble(), 0.0);
    EXPECT_LT(m["firstCrush"].GetDouble(), m["firstCoin"].GetDouble());
    EXPECT_LT(m["firstCoin"].GetDouble(), m["firstUpgrade"].GetDouble());
    EXPECT_TRUE(m["firstBridge"].IsNull() || m["firstBridge"].GetDouble() > m["firstCrush"].GetDouble());
    ASSERT_TRUE(m["levelsWon"].IsArray());

    const Outcome again = Play(7, 120.0);
    EXPECT_EQ(again.report, first.report);
}
