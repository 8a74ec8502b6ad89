// The executable's options and a short headless run through the same path as the game's.
#include "app/CommandLine.h"
#include "app/GameRun.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The words are the arguments alone, with no program name in front, so `Parse({})` stands for a
// start without options.
CommandLine Parse(std::initializer_list<const char*> words) {
    return ParseCommandLine(std::vector<std::string>(words.begin(), words.end()));
}

std::filesystem::path FreshDir(const char* name) {
    // The process id keeps two test runs at once (two checkouts, say) out of each other's folders.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("scrapyard-app-" + std::to_string(::getpid()) + "-" + std::string(name));
    // A process id can come round again, and a leftover `settings.db` would break the checks that
    // a refused run wrote none.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

// Each option is given a value unlike its default, and everything goes through one parse, so an
// option that swallowed its neighbour would show up as a wrong field further on.
TEST(CommandLineTests, GoodOptionsAreTaken) {
    const CommandLine cl =
        Parse({"--headless", "--seconds", "2.5",        "--frames", "10",         "--fps",   "30",
               "--seed",     "42",        "--data-dir", "/tmp/x",   "--autoplay", "--input", "in.txt",
               "--report",   "r.json",    "--log",      "--dev",    "--levels",   "lv"});
    EXPECT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_TRUE(cl.headless && cl.autoplay && cl.keepLog && cl.dev);
    EXPECT_DOUBLE_EQ(cl.seconds, 2.5);
    EXPECT_EQ(cl.frames, 10);
    EXPECT_DOUBLE_EQ(cl.fps, 30);
    // The seed is optional. An absent one becomes 0 here and fails the comparison with 42 like any
    // other wrong value.
    EXPECT_EQ(cl.seed.value_or(0), 42u);
    EXPECT_EQ(cl.dataDir, "/tmp/x");
    EXPECT_EQ(cl.inputFile, "in.txt");
    EXPECT_EQ(cl.reportFile, "r.json");
    EXPECT_EQ(cl.levelsDir, "lv");
    EXPECT_EQ(Parse({"--screenshot", "s.png"}).screenshotFile, "s.png");
    EXPECT_EQ(Parse({}).msaa, "auto");
    EXPECT_EQ(Parse({"--msaa", "off"}).msaa, "off");

    // A leading `settings` switches the parser over: the words after it are handed on untouched
    // and in order. Even `--data-dir d` stays in `settingsArgs`, because the settings command
    // reads that option itself.
    const CommandLine settings = Parse({"settings", "get", "CarData", "--data-dir", "d"});
    EXPECT_TRUE(settings.settingsCommand);
    EXPECT_EQ(settings.settingsArgs, (std::vector<std::string>{"get", "CarData", "--data-dir", "d"}));
}

TEST(CommandLineTests, BadOptionsSayWhat) {
    struct Case {
        std::vector<const char*> words;
        // A part of the error text that must appear; the rest of the wording is free to change.
        const char* fragment;
    };
    // The cases cover a missing value, a value out of range, a value that is not a number, a
    // fraction where a whole number is needed, and a stray word after an option that takes none.
    const Case cases[] = {
        {{"--bogus"}, "unknown option"},
        {{"--seconds"}, "needs a value"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "abc"}, "--seconds"},
        {{"--fps", "0"}, "--fps"},
        {{"--frames", "1.5"}, "--frames"},
        {{"--seed", "-3"}, "--seed"},
        {{"--frames", "-2"}, "--frames"},
        {{"--headless", "extra"}, "unknown"},
        {{"--msaa", "4"}, "--msaa needs auto, on or off"},
        // An empty name would quietly mean the defaults it was meant to replace.
        {{"--levels", ""}, "--levels needs a folder, got an empty name"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        // A headless run draws nothing, so a screenshot would silently never be written.
        {{"--headless", "--screenshot", "s.png"}, "--screenshot needs a window"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = ParseCommandLine(std::vector<std::string>(c.words.begin(), c.words.end()));
        // The failure message prints the first word, so a case needs at least one.
        EXPECT_NE(cl.error.find(c.fragment), std::string::npos) << c.words[0] << ": " << cl.error;
    }
}

TEST(CommandLineTests, TheNoDisplayDemoNeverPlaysOnTheSavedProgress) {
    CommandLine plain = Parse({});
    // FallBackToDemo changes the command line in place and returns the text to show the player.
    // With no options given, it turns on headless autoplay, puts the data in the scratch folder
    // and limits the run to 30 seconds.
    EXPECT_NE(FallBackToDemo(plain, "/tmp/scratch").find("No display found"), std::string::npos);
    EXPECT_TRUE(plain.headless && plain.autoplay);
    EXPECT_EQ(plain.dataDir, "/tmp/scratch");
    EXPECT_DOUBLE_EQ(plain.seconds, 30);

    // A folder the player chose is the player's choice; so is a time limit.
    CommandLine chosen = Parse({"--data-dir", "mine", "--seconds", "5"});
    FallBackToDemo(chosen, "/tmp/scratch");
    EXPECT_EQ(chosen.dataDir, "mine");
    EXPECT_DOUBLE_EQ(chosen.seconds, 5);

    // The demo runs headless and has no window to take a picture of, so the request comes back as
    // an error on the command line instead of being dropped.
    CommandLine picture = Parse({"--screenshot", "s.png"});
    FallBackToDemo(picture, "/tmp/scratch");
    EXPECT_NE(picture.error.find("--screenshot"), std::string::npos) << picture.error;
}

TEST(GameRunTests, ABadInputFileStopsTheRunWithItsLineNumber) {
    const auto dir = FreshDir("badinput");
    std::ofstream(dir / "in.txt") << "0.5 stick 0 1\n1 jump high\n";
    CommandLine cl = Parse({"--headless", "--frames", "5"});
    // The paths are known only once the folder exists, so they are set on the parsed result
    // directly.
    cl.inputFile = (dir / "in.txt").string();
    cl.dataDir = dir.string();
    // GoogleTest allows one capture of a stream at a time; each start needs its matching Get
    // before the next.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame(cl, {}), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;
    // A run that does start leaves this file in its data folder, as the next test checks, so its
    // absence shows that the script was refused before the store was opened.
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.db")); // the run never started
}

TEST(GameRunTests, AScriptedRunDrivesTheLoaderAndWritesItsReport) {
    const auto dir = FreshDir("report");
    // Each line is a time in seconds, then the stick's x and y: up for two seconds, right for one,
    // then centred for the last second of the four.
    std::ofstream(dir / "in.txt") << "# straight up, then right\n0 stick 0 1\n2 stick 1 0\n3 stick 0 0\n";
    CommandLine cl = Parse({"--headless", "--seconds", "4", "--seed", "1"});
    cl.inputFile = (dir / "in.txt").string();
    cl.dataDir = dir.string();
    cl.reportFile = (dir / "r.json").string();
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(cl, {}), 0);
    testing::internal::GetCapturedStdout();
    std::stringstream text;
    // A missing report gives an empty text, which is a parse error, so the check below stops the
    // test before any member is read.
    text << std::ifstream(dir / "r.json").rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    ASSERT_FALSE(doc.HasParseError()) << text.str();
    // Four seconds at 60 frames a second make 240 frames. Physics keeps its own fixed step, 50 a
    // second, and so makes 200.
    EXPECT_EQ(doc["frames"].GetInt(), 240);
    EXPECT_EQ(doc["physicsSteps"].GetInt(), 200);
    EXPECT_EQ(doc["errors"].GetInt(), 0);
    EXPECT_EQ(doc["level"].GetInt(), 1);
    const auto& pos = doc["vehicle"]["position"];
    EXPECT_GT(pos[2].GetDouble(), 5.0); // went up the screen (+Z) ...
    EXPECT_GT(pos[0].GetDouble(), 1.0); // ... then to the right (+X)
    EXPECT_TRUE(doc["record"]["speed"].IsNumber());
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.db"));
}

TEST(GameRunTests, ADamagedLevelFileIsRefusedByNameBeforeAnythingIsPlayed) {
    const auto dir = FreshDir("badlevels");
    const auto levels = dir / "levels";
    std::filesystem::create_directories(levels);
    // The shipped levels are found through this variable, so the test needs it set in its
    // environment. The check comes before a path is built from the pointer.
    const char* source = std::getenv("SCRAPYARD_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // The whole folder is copied so that one file alone is wrong and the shipped originals stay
    // untouched.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(source) / "content" / "levels"))
        std::filesystem::copy_file(entry.path(), levels / entry.path().filename());
    std::stringstream text;
    text << std::ifstream(levels / "02-second-yard.json").rdbuf();
    std::string damaged = text.str();
    // Nine is the length of `"carJeep"` with its quotes. Only the first match changes, and the
    // JSON stays well formed, so it is the meaning that gets refused and not the syntax. If the
    // level held no such car, `find` would return npos and `replace` would throw, failing the test
    // here.
    damaged.replace(damaged.find("\"carJeep\""), 9, "\"carTank\"");
    std::ofstream(levels / "02-second-yard.json", std::ios::trunc) << damaged;

    CommandLine cl = Parse({"--headless", "--frames", "5"});
    cl.levelsDir = levels.string();
    cl.dataDir = dir.string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame(cl, {}), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    // The message names the file and the list entry. The index is left out of the check, so cars
    // may be reordered in the level.
    EXPECT_NE(err.find("02-second-yard.json: cars["), std::string::npos) << err;
    EXPECT_NE(err.find("unknown kind \"carTank\""), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.db")); // the run never started

    // The same command line again, now with a folder that does not exist: the exit code is the
    // same, the message its own.
    cl.levelsDir = (dir / "nowhere").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame(cl, {}), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no such folder"), std::string::npos);
}
