#include "platform/input/InputScript.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;

namespace {

TEST(InputScript, ReadsEveryKindOfEventWithCommentsAndBlankLines) {
    const InputScript s = ParseInputScript("# a bot's morning\n"
                                           "1.5 stick 0.3 1\n"
                                           "\n"
                                           "2 key Space   # pause\n"
                                           "2 key uparrow\n"
                                           "3 mouse left\n"
                                           "3.25 mouse 2\n"
                                           "4 tap 540 300\r\n"
                                           "5 stick 0 0");
    ASSERT_TRUE(s.ok()) << s.ErrorText();
    using K = InputScriptEvent::Kind;
    ASSERT_EQ(s.events.size(), 7u);
    EXPECT_EQ(s.events[0].kind, K::Stick);
    EXPECT_EQ(s.events[0].time, 1.5);
    EXPECT_EQ(s.events[0].value, Vector2(0.3f, 1));
    EXPECT_EQ(s.events[1].key, KeyCode::Space);
    EXPECT_EQ(s.events[2].key, KeyCode::UpArrow);
    EXPECT_EQ(s.events[3].kind, K::Mouse);
    EXPECT_EQ(s.events[3].button, 0);
    EXPECT_EQ(s.events[4].button, 2);
    EXPECT_EQ(s.events[5].kind, K::Tap);
    EXPECT_EQ(s.events[5].value, Vector2(540, 300));
    EXPECT_EQ(s.events[6].value, Vector2(0, 0));
}

TEST(InputScript, ReportsEachBadLineWithItsNumber) {
    struct BadCase {
        const char* line;
        const char* fragment;
    };
    const BadCase cases[] = {
        {"soon key Space", "starts with its time"},
        {"-1 key Space", "starts with its time"},
        {"nan key Space", "starts with its time"},
        {"7", "missing event"},
        {"1 jump", "unknown event \"jump\""},
        {"1 key", "expected \"TIME key NAME\""},
        {"1 key Hyper", "unknown key \"Hyper\""},
        {"1 mouse thumb", "unknown mouse button"},
        {"1 stick 0.5", "expected \"TIME stick X Y\""},
        {"1 stick 0.5 up", "must be numbers"},
        {"1 stick 1.5 0", "within -1..1"},
        {"1 tap 10 20 30", "expected \"TIME tap X Y\""},
        {"1 tap x 20", "must be numbers"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Two good lines around the bad one: the bad one is line 3 and costs only itself.
        const InputScript s = ParseInputScript(std::string("0.5 key A\n# note\n") + c.line + "\n9 key B\n");
        ASSERT_EQ(s.errors.size(), 1u);
        EXPECT_EQ(s.errors[0].line, 3);
        EXPECT_NE(s.errors[0].message.find(c.fragment), std::string::npos) << s.errors[0].message;
        EXPECT_EQ(s.events.size(), 2u);
        EXPECT_NE(s.ErrorText().find("input script line 3: "), std::string::npos);
    }
}

TEST(InputScript, TimeMustNotGoBackwardsAndMissingFilesSayWhy) {
    const InputScript s = ParseInputScript("2 key A\n1 key B\n3 key C\n");
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].line, 2);
    EXPECT_EQ(s.events.size(), 2u);

    const InputScript missing = LoadInputScript("/nonexistent/bot.input");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0].line, 0);
    EXPECT_NE(missing.errors[0].message.find("/nonexistent/bot.input"), std::string::npos);
}

TEST(InputScript, RunawayInputIsQuotedShortCountedAndRefusedWhenTooLarge) {
    // A word of a megabyte is named by its start and its size.
    const std::string word(1 << 20, 'x');
    const InputScript one = ParseInputScript(word + " key A\n1 key " + word + "\n");
    ASSERT_EQ(one.errors.size(), 2u);
    for (const auto& e : one.errors) {
        EXPECT_LT(e.message.size(), 200u);
        EXPECT_NE(e.message.find("1048576 bytes"), std::string::npos) << e.message;
    }
    // Thousands of bad lines list the first few and count the rest.
    std::string bad;
    for (int i = 0; i < 5000; ++i) bad += "1 jump\n";
    const InputScript many = ParseInputScript(bad);
    EXPECT_EQ(many.errors.size(), InputScript::maxErrors);
    EXPECT_EQ(many.moreErrors, 5000 - InputScript::maxErrors);
    EXPECT_NE(many.ErrorText().find("and 4980 more bad lines"), std::string::npos);

    // A folder, or a file past the size limit, is no script.
    const auto dir =
        std::filesystem::temp_directory_path() / ("scrapyard-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream big(dir / "big.input", std::ios::binary);
        const std::string line = "1 key A\n";
        for (std::uintmax_t written = 0; written <= InputScript::maxBytes; written += line.size())
            big << line;
    }
    for (const auto& [path, fragment] :
         {std::pair{dir, "not a regular file"}, std::pair{dir / "big.input", "too large"}}) {
        const InputScript s = LoadInputScript(path);
        ASSERT_EQ(s.errors.size(), 1u);
        EXPECT_EQ(s.errors[0].line, 0);
        EXPECT_NE(s.errors[0].message.find(fragment), std::string::npos) << s.errors[0].message;
        EXPECT_TRUE(s.events.empty());
    }
    std::filesystem::remove_all(dir);
}

} // namespace
