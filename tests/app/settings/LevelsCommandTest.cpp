// `scrapyard levels write`: the shipped yards and the first made ones as files that the folder
// loader reads back as the very yards the game plays, and a folder of a player's edits left alone.
#include "app/LevelsCommand.h"

#include "content/LevelFile.h"
#include "content/MadeYards.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// The folder carries the test's name as well as the process id. SetUp only clears it and does not
// create it, so the tests also show that the command makes the folder itself, or leaves none
// behind after bad words.
class LevelsCommand : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("scrapyard-levels-command-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    int Run(const std::vector<std::string>& args) {
        // The streams belong to the fixture and are emptied before each call, so a message checked
        // after Run comes from that call alone.
        out.str({});
        err.str({});
        return RunLevelsCommand(args, out, err);
    }
    // Binary, so that line endings count in the comparison. A file that cannot be opened reads as
    // an empty string.
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path folder;
    std::ostringstream out, err;
};

} // namespace

TEST_F(LevelsCommand, WritesTheYardsThatTheFolderPlaysBackAsTheGameDoes) {
    // Eight is the five shipped yards and three made ones, which lets one folder check both kinds.
    ASSERT_EQ(Run({"write", folder.string(), "--count", "8"}), 0) << err.str();
    const content::LevelLoad back = content::ReadLevelFolder(folder);
    ASSERT_TRUE(back.ok()) << back.error;
    // Stops the test on a short list, since the loops below index into it.
    ASSERT_EQ(back.levels.size(), 8u);
    const content::LevelSet& shipped = content::DefaultLevels().levels;
    ASSERT_EQ(shipped.size(), 5u);
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        EXPECT_EQ(back.levels[i]->name, shipped[i]->name);
        EXPECT_EQ(Read(back.levels[i]->file), Read(shipped[i]->file)) << "written as shipped";
    }
    // Yards count from 1 and the list from 0, so yard 6 is at index 5.
    for (int n = 6; n <= 8; ++n)
        EXPECT_EQ(Read(back.levels[static_cast<std::size_t>(n - 1)]->file), content::MakeYard(n).text) << n;
    EXPECT_TRUE(std::filesystem::exists(folder / "01-first-yard.json"));
    EXPECT_TRUE(std::filesystem::exists(folder / "06-made-lanes.json"));
    EXPECT_TRUE(std::filesystem::exists(folder / "08-made-island.json"));
}

TEST_F(LevelsCommand, NumbersStayInPlayOrderPastNinetyNineAndFewerThanTheShippedAreFine) {
    ASSERT_EQ(Run({"write", folder.string(), "--count", "3"}), 0) << err.str();
    const content::LevelLoad three = content::ReadLevelFolder(folder);
    ASSERT_TRUE(three.ok()) << three.error;
    EXPECT_EQ(three.levels.size(), 3u);
    // The command refuses a folder that already holds level files, so the first three must go
    // before the second write.
    std::filesystem::remove_all(folder);

    ASSERT_EQ(Run({"write", folder.string(), "--count", "101"}), 0) << err.str();
    // With 101 yards the numbers are three digits wide. At two digits, `100-` would sort between
    // `10-` and `11-`, and the folder would play out of order.
    EXPECT_TRUE(std::filesystem::exists(folder / "001-first-yard.json"));
    const content::LevelLoad all = content::ReadLevelFolder(folder);
    ASSERT_TRUE(all.ok()) << all.error;
    ASSERT_EQ(all.levels.size(), 101u);
    // The names follow the position in the loaded list, so one file out of place would fail here.
    for (std::size_t i = 0; i < all.levels.size(); ++i)
        EXPECT_EQ(all.levels[i]->name, "Level" + std::to_string(i + 1));
}

TEST_F(LevelsCommand, RefusesBadWordsAndAFolderThatHoldsLevelFiles) {
    // Besides missing and unknown words, these hold a count of zero and `12x`, which must be
    // refused whole and not read as 12.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"write"},
        {"read", folder.string()},
        {"write", folder.string(), "--count"},
        {"write", folder.string(), "--count", "0"},
        {"write", folder.string(), "--count", "12x"},
        {"write", folder.string(), "--colour", "3"},
    };
    for (const auto& args : bad) {
        EXPECT_EQ(Run(args), 2) << args.size();
        EXPECT_FALSE(err.str().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(folder)) << "nothing written for bad words";

    std::filesystem::create_directories(folder);
    {
        // The inner block closes the file, so its text is on disk before the command looks at the
        // folder.
        std::ofstream mine(folder / "01-mine.json");
        mine << "{\"my\": \"edits\"}";
    }
    EXPECT_EQ(Run({"write", folder.string()}), 2);
    EXPECT_NE(err.str().find("already holds level files"), std::string::npos) << err.str();
    EXPECT_EQ(Read(folder / "01-mine.json"), "{\"my\": \"edits\"}");
    // This name would not clash with the player's file, so its absence shows that the refusal came
    // before any yard was written.
    EXPECT_FALSE(std::filesystem::exists(folder / "02-second-yard.json"));
}
