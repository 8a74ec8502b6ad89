/*
 * Runs the settings command inside the test process and checks its exit code, its output and its
 * messages. Run puts the test's data folder in front of the words and hands them to RunBare, which
 * gives the command two string streams and returns what it wrote. The calls share nothing but the
 * file in that folder, so a value set by one call and read by the next has been through the store.
 * Settings is shared by the whole process, which is why tests that open it directly close it
 * before calling the command, and TearDown closes it before the folder is deleted.
 */
#include "app/SettingsCommand.h"

#include "platform/core/Application.h"
#include "platform/store/Settings.h"

#include "tests/support/store/StoreFaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

using engine::Settings;

class SettingsCommand : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("scrapyard-settings-command-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
    }
    void TearDown() override {
        Settings::Close();
        std::filesystem::remove_all(folder);
    }

    struct Result {
        // 0 for success, 1 when the words were right but the key is missing or the store refuses
        // the change, 2 for words that make no sense.
        int code;
        std::string out;
        std::string err;
    };
    // Runs the command on the test's own data folder.
    Result Run(std::vector<std::string> args) {
        // In front and not at the end: after a `--` the option would be taken for one more text.
        args.insert(args.begin(), {"--data-dir", folder.string()});
        return RunBare(args);
    }
    Result RunBare(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int code = RunSettingsCommand(args, out, err);
        return {code, out.str(), err.str()};
    }

    std::filesystem::path folder;
};

TEST_F(SettingsCommand, ReadsAndWritesTheStoreOnAFreshDataFolder) {
    // Listing before anything was set is a success with no output, even though the data folder
    // does not exist yet.
    EXPECT_EQ(Run({"list"}).code, 0);
    EXPECT_EQ(Run({"list"}).out, "");
    // The text is kept as typed and not parsed as JSON: 8.50 must come back with its last zero.
    EXPECT_EQ(Run({"set", "CarData", R"({"money":5,"speed":8.50})"}).code, 0);
    EXPECT_EQ(Run({"set-int", "leveNo", "-3"}).code, 0);
    EXPECT_EQ(Run({"set", "greeting", "two words\tand a tab"}).code, 0);

    EXPECT_EQ(Run({"get", "CarData"}).out, "{\"money\":5,\"speed\":8.50}\n");
    EXPECT_EQ(Run({"get", "leveNo"}).out, "-3\n");
    // Key, type and value, split by tabs and ordered by key, not by when they were set. The value
    // comes last, so a tab inside it cannot be taken for another column.
    EXPECT_EQ(Run({"list"}).out, "CarData\ttext\t{\"money\":5,\"speed\":8.50}\n"
                                 "greeting\ttext\ttwo words\tand a tab\n"
                                 "leveNo\tint\t-3\n");

    EXPECT_EQ(Run({"delete", "greeting"}).code, 0);
    const Result gone = Run({"get", "greeting"});
    EXPECT_EQ(gone.code, 1);
    EXPECT_NE(gone.err.find("no key \"greeting\""), std::string::npos) << gone.err;

    EXPECT_EQ(Run({"reset"}).code, 0);
    EXPECT_EQ(Run({"list"}).out, "");
}

TEST_F(SettingsCommand, AListedTextCannotForgeLines) {
    EXPECT_EQ(Run({"set", "note", "one\nforged\ttext\tline\r\\n"}).code, 0);
    // Line feed, carriage return and backslash are escaped, and tabs are left alone. Because the
    // backslash is escaped too, the typed `\n` at the end comes out as `\\n` and stays distinct
    // from a real line break, shown as `\n`.
    EXPECT_EQ(Run({"list"}).out, "note\ttext\tone\\nforged\ttext\tline\\r\\\\n\n");
    EXPECT_EQ(Run({"get", "note"}).out, "one\nforged\ttext\tline\r\\n\n") << "get gives the text as it is";
}

TEST_F(SettingsCommand, AChangeWhileAGameHasTheStoreIsRefusedAndReadingStillWorks) {
    EXPECT_EQ(Run({"set", "CarData", "progress"}).code, 0);
    // Shortens the wait for the refused change; it applies to the whole process, so it is set back
    // below.
    engine::Settings::setBusyTimeout(std::chrono::milliseconds(100));
    {
        // Lives only in this block, so the last reads happen after the other game has gone.
        engine::test::OtherGame game(folder / engine::Settings::fileName);
        ASSERT_TRUE(game.open());
        const Result changed = Run({"set", "CarData", "edited"});
        EXPECT_EQ(changed.code, 1);
        EXPECT_NE(changed.err.find("the game is open in another window"), std::string::npos) << changed.err;
        EXPECT_EQ(Run({"get", "CarData"}).out, "progress\n");
    }
    engine::Settings::setBusyTimeout(std::chrono::seconds(2));
    EXPECT_EQ(Run({"get", "CarData"}).out, "progress\n");
    // This test never sets that key: it is the other game's own write, and it must have survived
    // the refused change.
    EXPECT_EQ(Run({"get", "other game"}).out, "1\n");
}

TEST_F(SettingsCommand, SharesTheFileWithTheGame) {
    Settings::OpenFile(folder / Settings::fileName);
    Settings::SetInt("sound", 0);
    Settings::Close();
    EXPECT_EQ(Run({"get", "sound"}).out, "0\n");
    EXPECT_EQ(Run({"set", "sound", "1"}).code, 0); // now a text, as typed
    Settings::OpenFile(folder / Settings::fileName);
    EXPECT_EQ(Settings::GetString("sound"), "1");
    // A stored text is not turned into a number, even when it looks like one, so the default of -1
    // comes back.
    EXPECT_EQ(Settings::GetInt("sound", -1), -1);
}

TEST_F(SettingsCommand, WithoutDataDirUsesThePersistentDataPath) {
    // Also shared by the process, so it is emptied again at the end; a later test would otherwise
    // inherit a deleted folder.
    engine::Application::SetPersistentDataPath(folder);
    EXPECT_EQ(RunBare({"set-int", "vibrator", "1"}).code, 0);
    // Written without the option and read with it: both must reach the same file. The line after
    // tries the `=` form, placed behind the command.
    EXPECT_EQ(Run({"get", "vibrator"}).out, "1\n");
    EXPECT_EQ(RunBare({"get", "--data-dir=" + folder.string(), "vibrator"}).out, "1\n");
    engine::Application::SetPersistentDataPath({});
}

TEST_F(SettingsCommand, RejectsBadInputWithAMessageAndLeavesNoFile) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    // 2147483648 is one more than the largest 32-bit integer, and `1.5` must be refused, not cut
    // to 1. For the 5000-letter command the message has to give its length.
    const Case cases[] = {
        {{}, 2, "no command"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"get"}, 2, "'get' takes 1 argument, got 0"},
        {{"set", "k"}, 2, "'set' takes 2 arguments, got 1"},
        {{"list", "extra"}, 2, "'list' takes 0 arguments"},
        {{"set-int", "k", "abc"}, 2, "not a 32-bit integer: \"abc\""},
        {{"set-int", "k", "1.5"}, 2, "not a 32-bit integer"},
        {{"set-int", "k", "2147483648"}, 2, "not a 32-bit integer"},
        {{"set-int", "k", ""}, 2, "not a 32-bit integer"},
        // Keys that would make `list` ambiguous.
        {{"set", "", "v"}, 2, "a key cannot be empty"},
        {{"set-int", "", "1"}, 2, "a key cannot be empty"},
        {{"set", "a\tb", "v"}, 2, "control characters"},
        {{"set", "line\nbreak", "v"}, 2, "control characters"},
        {{"set-int", "bell\x07", "1"}, 2, "control characters"},
        {{std::string(5000, 'z')}, 2, "(5000 bytes)"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // RunBare, because Run would add a good `--data-dir` in front of the one that lacks its
    // folder.
    const Result noFolder = RunBare({"list", "--data-dir"});
    EXPECT_EQ(noFolder.code, 2);
    EXPECT_NE(noFolder.err.find("--data-dir needs a folder"), std::string::npos);
    // Has to come before the loop below, whose words are valid and may well create the folder.
    EXPECT_FALSE(std::filesystem::exists(folder));

    for (const char* command : {"get", "delete"}) {
        const Result r = Run({command, "missing"});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("no key \"missing\""), std::string::npos) << r.err;
    }
}

TEST_F(SettingsCommand, TakesTextsThatLookLikeOptionsAfterADoubleDash) {
    // After `--` words are plain texts, so the value here is the literal `--data-dir` and not an
    // option lacking its folder.
    EXPECT_EQ(Run({"set", "--", "flag", "--data-dir"}).code, 0);
    EXPECT_EQ(Run({"get", "flag"}).out, "--data-dir\n");
    EXPECT_EQ(Run({"set-int", "--", "k", "-7"}).code, 0);
    EXPECT_EQ(Run({"get", "k"}).out, "-7\n");
}

} // namespace
