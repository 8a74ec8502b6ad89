/*
 * Checks the text format that scripts and records input: parsing, error reports, limits, and
 * writing events back out. ParseInputScript goes line by line and collects events, frame runs and
 * header data, while each bad line becomes an error entry and reading goes on. LoadInputScript
 * does the same for a file, and the Format functions write text that the parser must read back
 * unchanged. Messages are matched by fragment, so their wording can change around the tested part.
 */
#include "platform/input/InputScript.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;

namespace {

// The script mixes in what hand-written files contain: a comment after an event, a blank line, a
// key name in lower case, a Windows line ending and a last line without a newline. Two events at
// time 2 show that equal times are allowed.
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
    // Mouse buttons can be given by name or number; "left" is stored as 0.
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
    // "nan" is listed because number parsers commonly accept it, yet a time that compares false
    // with everything would defeat the check on order.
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
    // Only the line that goes back is dropped; the line at 3 is still accepted after it.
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
    // 5000 bad lines less the 4980 counted here means the first 20 are listed in full.
    EXPECT_NE(many.ErrorText().find("and 4980 more bad lines"), std::string::npos);

    // A folder, or a file past the size limit, is no script.
    const auto dir =
        std::filesystem::temp_directory_path() / ("scrapyard-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream big(dir / "big.input", std::ios::binary);
        const std::string line = "1 key A\n";
        // The loop runs until the size is past the limit. Each line is a valid event, so size is
        // the only reason left to refuse the file.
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

namespace {

TEST(InputScript, EveryRecordedEventReadsBackAsWritten) {
    using K = InputScriptEvent::Kind;
    // Times and positions that no short decimal holds: the text must still give the same bits.
    const double t = 1.0 / 3.0 + 1e-13;
    // The last field serves as mouse button or as finger number, depending on the kind. The finger
    // cases cover both ends: 2147483647 and -1, which is still accepted, while -2 is refused in
    // the test of bad record lines.
    const InputScriptEvent events[] = {
        {t, K::Stick, {0.1f, -1.0f}},
        {t, K::KeyDown, {}, KeyCode::Space},
        {t, K::KeyUp, {}, KeyCode::F5},
        {t, K::MouseDown, {}, KeyCode::None, 2},
        {t, K::MouseUp, {}, KeyCode::None, 0},
        {t, K::MouseMove, {270.5f, 1.0f / 3.0f}},
        {t, K::Press, {540.25f, 300.125f}, KeyCode::None, 0},
        {t, K::Drag, {0.1f, 1919.9f}, KeyCode::None, 2147483647},
        {t, K::Release, {1e-7f, 3.0f}, KeyCode::None, -1},
        {t, K::Cancel, {5, 6}, KeyCode::None, 3},
        {t, K::Screen, {540, 960}},
        {t, K::Key, {}, KeyCode::Alpha1},
        {t, K::Mouse, {}, KeyCode::None, 1},
        {t, K::Tap, {540, 300.5f}},
    };
    for (const InputScriptEvent& e : events) {
        char line[160];
        const std::size_t n = FormatInputScriptEvent(e, line, sizeof line);
        ASSERT_GT(n, 0u);
        // Built from the returned length, so the test does not depend on a terminating zero.
        const std::string text(line, n);
        SCOPED_TRACE(text);
        const InputScript back = ParseInputScript(text);
        ASSERT_TRUE(back.ok()) << back.ErrorText();
        ASSERT_EQ(back.events.size(), 1u);
        const InputScriptEvent& b = back.events[0];
        EXPECT_EQ(b.time, e.time);
        EXPECT_EQ(b.kind, e.kind);
        EXPECT_EQ(b.value, e.value);
        EXPECT_EQ(b.value.x, e.value.x); // bit for bit, not within the vectors' tolerance
        EXPECT_EQ(b.value.y, e.value.y);
        EXPECT_EQ(b.key, e.key);
        EXPECT_EQ(b.button, e.button);
    }
    // Too small a buffer gives nothing rather than half a line.
    char tiny[8];
    // Event 7 is the drag, whose time alone needs more than 8 characters.
    EXPECT_EQ(FormatInputScriptEvent(events[7], tiny, sizeof tiny), 0u);
}

TEST(InputScript, ARecordsStartAndFramesReadBack) {
    InputScript start;
    // 2^64 - 1, the largest seed, which a signed or floating-point reading would not bring back.
    start.seed = 18446744073709551615ull;
    start.options = {"autoplay", "dev"};
    start.screenWidth = 540;
    start.screenHeight = 960;
    // Keys and texts hold spaces, quotes, "%", "#" and a letter outside ASCII, all of which must
    // survive a format split at spaces and lines. The smallest int is written as a subtraction
    // because 2147483648 is not itself an int.
    start.store = {{"CarData", false, 0, R"({"money": 77, "note": "50% #1 ü"})"},
                   {"Prelevel No", true, -2147483647 - 1, ""},
                   {"empty", false, 0, ""}};
    start.files = {{"levels/01 yard.json", "{\n  \"name\": \"50% #1\"\r\n}\n"}, {"levels/empty.json", ""}};
    const std::string header = FormatInputScriptHeader(start);
    EXPECT_EQ(header.find('#'), std::string::npos) << header; // no "#" may start a comment in it
    const InputScript back = ParseInputScript(header + "0 frames 0.016666668*3 0.1 0.02*2\n"
                                                       "0.15 frames 0\n");
    ASSERT_TRUE(back.ok()) << back.ErrorText();
    EXPECT_EQ(back.seed, start.seed);
    EXPECT_EQ(back.options, start.options);
    EXPECT_EQ(back.screenWidth, 540);
    EXPECT_EQ(back.screenHeight, 960);
    ASSERT_EQ(back.store.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.store[i].key, start.store[i].key);
        EXPECT_EQ(back.store[i].isInt, start.store[i].isInt);
        EXPECT_EQ(back.store[i].intValue, start.store[i].intValue);
        EXPECT_EQ(back.store[i].text, start.store[i].text);
    }
    ASSERT_EQ(back.files.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.files[i].name, start.files[i].name);
        EXPECT_EQ(back.files[i].text, start.files[i].text);
    }
    // Each run of equal frames is one entry, so the two lines give 3 + 1 entries, while frameCount
    // adds up the repeats: 3 + 1 + 2 + 1 = 7.
    ASSERT_EQ(back.frames.size(), 4u);
    EXPECT_EQ(back.frameCount, 7u);
    // The nine-digit text must give exactly the float 1/60, otherwise a replay would step by
    // slightly different times.
    EXPECT_EQ(back.frames[0].seconds, 1.0f / 60.0f);
    EXPECT_EQ(back.frames[0].count, 3u);
    EXPECT_EQ(back.frames[2].count, 2u);
    EXPECT_EQ(back.frames[3].seconds, 0.0f);
    EXPECT_TRUE(back.events.empty());
}

TEST(InputScript, ReportsBadRecordLines) {
    // Header lines such as seed, option, store and file have no time in front. The word screen
    // occurs in both forms: without a time it sets the starting size, with one it is an event.
    const std::pair<const char*, const char*> cases[] = {
        {"1 frames", "TIME frames SECONDS"},
        {"1 frames 0.1 -0.1", "a frame time"},
        {"1 frames 0.1*0", "a frame time"},
        {"1 frames 0.1*x", "a frame time"},
        {"1 frames 0.1*99999999999", "a frame time"},
        {"seed -1", "whole number"},
        {"seed", "expected \"seed N\""},
        {"option", "expected \"option NAME\""},
        {"screen 0 960", "screen WIDTH HEIGHT"},
        {"store int K", "store int KEY N"},
        {"store int K 1.5", "whole number"},
        {"store text K %4", "bad %XX"},
        {"store blob K v", "store int KEY N"},
        {"file", "file NAME TEXT"},
        {"file a%2 {}", "file NAME TEXT"},
        {"1 press 0 10", "TIME press FINGER X Y"},
        {"1 press -2 10 10", "a finger"},
        {"1 drag one 10 10", "a finger"},
        {"1 keydown Hyper", "unknown key"},
        {"1 mouseup thumb", "unknown mouse button"},
        {"1 screen 540.5 960", "whole pixels"},
        {"1 mousemove 3", "TIME mousemove X Y"},
    };
    for (const auto& [line, fragment] : cases) {
        SCOPED_TRACE(line);
        const InputScript s = ParseInputScript(std::string("0.5 keydown A\n") + line + "\n9 keyup A\n");
        ASSERT_EQ(s.errors.size(), 1u);
        EXPECT_EQ(s.errors[0].line, 2);
        EXPECT_NE(s.errors[0].message.find(fragment), std::string::npos) << s.errors[0].message;
        EXPECT_EQ(s.events.size(), 2u);
        // A frames line counts as a whole or not at all: in "0.1 -0.1" the good first value is
        // dropped along with the bad one.
        EXPECT_TRUE(s.frames.empty());
    }
    // A frames line keeps the order of time like any other.
    EXPECT_FALSE(ParseInputScript("2 keydown A\n1 frames 0.1\n").ok());
}

} // namespace
