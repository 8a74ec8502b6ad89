// Sessions recorded with --record and played back with --input: a windowed session with the
// uneven frames a real display gives, replayed headless and in a window, ends with the same run
// report; a record of a replay is the record itself.
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "content/LevelFile.h"
#include "platform/input/InputScript.h"
#include "platform/render/WindowLoop.h"
#include "platform/store/Settings.h"
#include "tests/app/replay/ReplayFixture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

// Long enough for the autopilot to win the first yard, pay its bridge and buy an upgrade.
constexpr const char* kSecondsPastTheFirstYard = "420";

WindowRunner OffscreenWindow() {
    return [](engine::Scene& scene, const WindowRequest& request) {
        engine::render::WindowOptions options;
        options.seconds = request.seconds;
        options.frames = request.frames;
        options.frameTimes = request.frameTimes;
        options.replaySpeed = request.replaySpeed;
        options.keepScreen = request.frameTimes != nullptr;
        return engine::render::RunWindowed(scene, options);
    };
}

class Replay : public replaytest::Sessions {
protected:
    void SetUp() override {
        replaytest::Sessions::SetUp();
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
};

TEST_F(Replay, AWindowedSessionWithUnevenFramesReplaysHeadlessAndInAWindowToTheSameReport) {
    // The player taps, holds the stick and drags a finger while the autopilot drives; the display
    // sets the pace, so no two runs have the same frames.
    const auto script = WriteFile("player.input", "0.4 tap 540 500\n"
                                                  "0.8 stick 0.7 0.7\n"
                                                  "2.5 stick 0 0\n"
                                                  "3 key W\n"
                                                  "4.5 tap 900 1700\n");
    const replaytest::Outcome played = Play({"--autoplay", "--seconds", "6", "--seed", "11", "--input",
                                             script.string(), "--record", Path("session.rec").string()},
                                            OffscreenWindow());
    ASSERT_EQ(played.code, 0) << played.err;

    const engine::InputScript record = engine::LoadInputScript(Path("session.rec"));
    ASSERT_TRUE(record.ok()) << record.ErrorText();
    std::set<float> times;
    for (const auto& run : record.frames) times.insert(run.seconds);
    EXPECT_GE(times.size(), 5u) << "the display's frames were all alike: the test shows nothing";
    EXPECT_EQ(record.frameCount, static_cast<std::uint64_t>(played.frames()));
    // The screen the window gave, and the script's taps as the presses the game took, in its pixels.
    EXPECT_NE(ReadFile(Path("session.rec")).find(" screen 540 960\n"), std::string::npos);
    EXPECT_NE(ReadFile(Path("session.rec")).find(" press -1 "), std::string::npos);

    const replaytest::Outcome headless = Play({"--headless", "--input", Path("session.rec").string()});
    ASSERT_EQ(headless.code, 0) << headless.err;
    EXPECT_EQ(headless.report, played.report);

    const replaytest::Outcome shown =
        Play({"--input", Path("session.rec").string(), "--replay-speed", "20"}, OffscreenWindow());
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(shown.report, played.report);
}

// The record without its first line, the comment that says what the file is.
std::string Body(const std::string& record) {
    return record.substr(record.find('\n') + 1);
}

TEST_F(Replay, AnAutoplayRecordWithALevelSwapAPurchaseAndABridgePaidReplaysExactly) {
    const replaytest::Outcome played =
        Play({"--headless", "--autoplay", "--seed", "4", "--seconds", kSecondsPastTheFirstYard, "--record",
              Path("yard.rec").string()});
    ASSERT_EQ(played.code, 0) << played.err;
    rapidjson::Document report;
    report.Parse(played.report.c_str());
    ASSERT_TRUE(report.IsObject()) << played.report;
    // The session saw what a bug report needs most: the next level, an upgrade, a bridge paid off.
    EXPECT_GE(report["level"].GetInt(), 2) << played.report;
    EXPECT_GT(report["record"]["weight"].GetDouble() + report["record"]["maxSpeed"].GetDouble() +
                  report["record"]["loadCarCount"].GetDouble(),
              2.5 + 8 + 130)
        << "no upgrade was bought: " << played.report;
    bool paid = false;
    for (const auto& bridge : report["record"]["Bridge"].GetObject()) paid |= bridge.value.GetInt() == 0;
    EXPECT_TRUE(paid) << played.report;

    // Played back, and recorded again while it plays: the same report, the same record.
    const replaytest::Outcome again =
        Play({"--headless", "--input", Path("yard.rec").string(), "--record", Path("again.rec").string()});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.report, played.report);
    EXPECT_EQ(Body(ReadFile(Path("again.rec"))), Body(ReadFile(Path("yard.rec"))));
}

TEST_F(Replay, ASessionOnYardsOfItsOwnReplaysOnThemWhereverTheFolderIsGone) {
    // The first yard with its nearest car moved, so the autopilot drives elsewhere than on the
    // game's own first yard; the rest as shipped.
    const auto yards = Path("yards");
    std::filesystem::create_directories(yards);
    const std::filesystem::path shipped = content::DefaultLevelFolder();
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        std::filesystem::copy_file(entry.path(), yards / entry.path().filename());
    const auto first = yards / "01-first-yard.json";
    std::string text = ReadFile(first);
    const std::string spot = "[-11.301, 10.817, 95.544]";
    ASSERT_NE(text.find(spot), std::string::npos) << "the first yard changed: pick another car to move";
    text.replace(text.find(spot), spot.size(), "[9.5, -2, 40]");
    std::ofstream(first, std::ios::binary | std::ios::trunc) << text;

    const std::vector<std::string> session = {"--headless", "--autoplay", "--seed", "2", "--seconds", "8"};
    auto onYards = session;
    onYards.insert(onYards.end(), {"--levels", yards.string(), "--record", Path("own.rec").string()});
    const replaytest::Outcome played = Play(onYards);
    ASSERT_EQ(played.code, 0) << played.err;
    const replaytest::Outcome onShipped = Play(session);
    ASSERT_NE(played.report, onShipped.report) << "the moved car changed nothing: the test shows nothing";

    // Replayed with the folder gone, and with another folder named: the record's yards are played.
    std::filesystem::remove_all(yards);
    const replaytest::Outcome replayed = Play({"--headless", "--input", Path("own.rec").string()});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(replayed.report, played.report);
    const replaytest::Outcome otherFolder =
        Play({"--headless", "--input", Path("own.rec").string(), "--levels", shipped.string()});
    ASSERT_EQ(otherFolder.code, 0) << otherFolder.err;
    EXPECT_EQ(otherFolder.report, played.report);
    EXPECT_NE(otherFolder.err.find("the record carries the yards it was played on"), std::string::npos)
        << otherFolder.err;
}

TEST_F(Replay, AReplayStartsFromTheRecordedProgressAndYardAndLeavesThePlayersOwnAlone) {
    // A player well into the game: money in hand and a bridge half paid.
    const auto dir = Path("player");
    engine::Settings::OpenFile(dir / engine::Settings::fileName);
    engine::Settings::SetString(
        "CarData",
        R"({"money":777,"iron":0,"part":0,"speed":8,"rotationSpeed":250.0,"maxSpeed":8,"minSpeed":5,)"
        R"("weight":2.5,"loadCarCount":130,"RecycleData":{"MaxCapacity":100,"CurrentCapacity":0},)"
        R"("FactoryData":{"MaxCapacity":100,"CurrentCapacity":0},"Bridge":{"Bridge1":40}})");
    engine::Settings::SetString("note", "50% # done\n");
    engine::Settings::Close();
    CommandLine cl =
        // Begun at the second yard, which the record must say too.
        ParseCommandLine({"--headless", "--autoplay", "--level", "2", "--seconds", "3", "--record",
                          Path("late.rec").string(), "--data-dir", dir.string(), "--report",
                          Path("played.json").string()});
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(cl, {}), 0);
    testing::internal::GetCapturedStdout();
    const std::string stored = ReadFile(dir / engine::Settings::fileName);

    // Replayed on the same machine, with the player's folder named: it is not played on.
    CommandLine replay = ParseCommandLine({"--headless", "--input", Path("late.rec").string(), "--data-dir",
                                           dir.string(), "--report", Path("late.json").string()});
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(replay, {}), 0);
    testing::internal::GetCapturedStdout();
    rapidjson::Document report;
    const std::string text = replaytest::WithoutWallClock(ReadFile(Path("late.json")));
    report.Parse(text.c_str());
    EXPECT_EQ(text, replaytest::WithoutWallClock(ReadFile(Path("played.json"))));
    // A fresh record has no money and a bridge at its full price.
    EXPECT_GT(report["record"]["money"].GetInt(), 0) << text;
    EXPECT_EQ(report["record"]["Bridge"]["Bridge1"].GetInt(), 40) << text;
    EXPECT_EQ(ReadFile(dir / engine::Settings::fileName), stored);
}

} // namespace
