// Level files: a good file is read whole, a bad one is refused with its name, where and what.
#include "content/LevelFile.h"

#include "foundation/WalkMap.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// A small yard: the machinery by the start, one row of cars, a bridge over water to the finish.
const char* const kYard = R"({
  "name": "Small",
  "grounds": [{"center": [0, 10], "size": [44, 52]}, {"name": "Far", "center": [0, 54], "size": [44, 20]}],
  "waters": [{"center": [0, 40], "size": [60, 8]}],
  "machines": [
    {"kind": "recycler", "building": [-18, 3], "yaw": 90, "pad": {"center": [-11.5, 3], "size": [7, 7]}},
    {"kind": "ironFactory", "building": [-18.5, -8.5], "yaw": 90, "pad": {"center": [-12, -8.5], "size": [6, 5]},
     "board": [-15.4, 4.2, -8.5]},
    {"kind": "partFactory", "building": [18.5, 3], "yaw": -90, "pad": {"center": [12, 3], "size": [6, 6]},
     "board": [14.2, 4.2, 3]},
    {"kind": "sellPoint", "building": [18.5, -8.5], "yaw": -90, "pad": {"center": [13, -8.5], "size": [5, 5]}},
    {"kind": "upgradePad", "pad": {"center": [0, -10.5], "size": [6, 4]}}
  ],
  "cars": [{"kind": "carCom", "count": 4, "coinCount": 5, "partCount": 2,
            "grid": {"center": [0, 20], "size": [20, 4], "columns": 4}}],
  "bridges": [{"zone": "SmallBridge", "price": 30, "x": 0, "near": 36, "far": 44}],
  "fences": [],
  "finish": {"center": [0, 58], "size": [8, 6]}
})";

// The machines of kYard, as one snippet.
std::string Machines() {
    // Cuts the machines member out of kYard, from the indent before its name to the line that
    // closes its list. Taking it from the yard itself keeps the snippet exact when kYard is
    // edited, which Replace depends on.
    const std::string yard = kYard;
    const auto from = yard.find("  \"machines\"");
    // The five characters added are two spaces, a bracket, a comma and the newline, so the closing
    // line is part of the snippet. Brackets inside the list do not end the search, as none of them
    // has two spaces before it and a newline right after its comma.
    const auto to = yard.find("  ],\n", from) + 5;
    return yard.substr(from, to - from);
}
// Ends in a comma and a newline. A text put in its place must do the same, or be empty, for the
// members after it to parse.
const std::string kMachines = Machines();

// Swaps the first match of from and leaves later ones alone, so from must be long enough to pick
// out the right place. A missing match fails the test at once; otherwise an edit of kYard could
// leave a case testing the unchanged yard. The text then comes back as it was.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Reads the text as a set of one file named yard.json, the name the expected messages start with.
content::LevelLoad Parse(const std::string& text) {
    return content::ParseLevels({{"yard.json", text}});
}

} // namespace

TEST(LevelFiles, AGoodFileIsReadWhole) {
    const content::LevelLoad load = Parse(kYard);
    // Asserted rather than expected: a refused load has no levels, and the lines below index the
    // first one.
    ASSERT_TRUE(load.ok()) << load.error;
    ASSERT_EQ(load.levels.size(), 1u);
    const content::LevelData& l = *load.levels[0];
    EXPECT_EQ(l.name, "Small");
    EXPECT_EQ(l.grounds.size(), 2u);
    ASSERT_EQ(l.cars.size(), 1u);
    EXPECT_EQ(l.cars[0].count, 4);
    EXPECT_EQ(l.cars[0].coinCount, 5);
    // kYard gives no maxAmount, so this checks the value filled in for a member left out. The
    // bridge width of 7 below is another such value.
    EXPECT_EQ(l.cars[0].maxAmount, 100);
    // The grid is 20 wide about x = 0 with four columns, so one row holds all four cars and the
    // outer ones belong near -10 and 10. The tolerance of 1.3 lets a car stand a little off its
    // column.
    const auto spots = content::CarSpots(l.cars[0], 0);
    ASSERT_EQ(spots.size(), 4u);
    EXPECT_NEAR(spots[0].at.x, -10.0f, 1.3f);
    EXPECT_NEAR(spots[3].at.x, 10.0f, 1.3f);
    ASSERT_EQ(l.bridges.size(), 1u);
    EXPECT_EQ(l.bridges[0].price, 30);
    EXPECT_FLOAT_EQ(l.bridges[0].width, 7.0f);
}

TEST(LevelFiles, ABadFileIsRefusedSayingWhereAndWhat) {
    // One edit of kYard, as the text to find and the text to put there, with what the refusal must
    // say.
    struct Case {
        const char* from;
        const char* to;
        // Looked for anywhere in the error, so it may stop short of a part that can change, such
        // as the list of known kinds.
        const char* message;
    };
    const Case cases[] = {
        {R"("name": "Small",)", R"("name": "Small")", "yard.json: line 3, column 3"},
        {R"("kind": "carCom")", R"("kind": "carBus")", "cars[0].kind: unknown kind \"carBus\""},
        {R"("coinCount": 5,)", R"("cointCount": 5,)", "cars[0].cointCount: unknown member"},
        {R"(,
  "finish": {"center": [0, 58], "size": [8, 6]})",
         "", "finish: missing member"},
        {R"("count": 4)", R"("count": 500)", "cars[0].count: 500 is out of range"},
        {R"("price": 30)", R"("price": -1)", "bridges[0].price: -1 is out of range"},
        {R"("size": [6, 4])", R"("size": [6, 0])", "machines[4].pad.size[1]: 0 is out of range"},
        {R"("center": [0, -10.5])", R"("center": [0, -5])", "machines[4].pad: overlaps the start pad"},
        {R"("size": [6, 6])", R"("size": [6, -6])", "machines[2].pad.size[1]: -6 is out of range"},
        {R"("kind": "sellPoint")", R"("kind": "shop")",
         "machines[3].kind: unknown kind \"shop\" (known: recycler, "},
        {R"("kind": "sellPoint")", R"("kind": "recycler")",
         "machines[3].kind: a second recycler (machines[0] is one already)"},
        {R"("board": [14.2, 4.2, 3])", R"("boards": [14.2, 4.2, 3])", "machines[2].boards: unknown member"},
        {R"("size": [6, 6]},
     "board": [14.2, 4.2, 3])",
         R"("size": [6, 6]})", "machines[2].board: missing member"},
        {R"({"kind": "upgradePad", "pad")", R"({"kind": "upgradePad", "yaw": 90, "pad")",
         "machines[4].yaw: unknown member"},
        {R"("waters")", R"("recycler": {"building": [-18, 3], "pad": {"center": [-11.5, 3], "size": [7, 7]}},
  "waters")",
         "recycler: the machines are listed in \"machines\""},
        {R"({"kind": "recycler", "building": [-18, 3], "yaw": 90, "pad": {"center": [-11.5, 3], "size": [7, 7]}},)",
         "", "bridges[0].price: a yard without a recycler earns nothing, so its bridges must be free"},
        {R"("fences": [])", R"("fences": [{"name": "Across", "points": [[-22, 14], [0, 14], [22, 14]]}])",
         "fences[0]: fence \"Across\" closes the route to "},
        {R"("finish": {"center": [0, 58])", R"("finish": {"center": [40, 58])", "finish: cannot be reached"},
        {R"("fences": [])",
         R"("ferries": [{"name": "Raft", "x": -14, "near": 36, "far": 44, "size": 5}], "fences": [])",
         "ferries[0].far: the water should be at least twice as wide as the raft"},
        {R"("grid": {"center": [0, 20], "size": [20, 4], "columns": 4})", R"("spots": [[0, 20, 0]])",
         "cars[0].count: says 4 but 1 spots are given"},
    };
    for (const Case& c : cases) {
        const content::LevelLoad load = Parse(Replace(kYard, c.from, c.to));
        EXPECT_FALSE(load.ok()) << c.message;
        // One bad file leaves nothing to play, not a partly read level.
        EXPECT_TRUE(load.levels.empty());
        EXPECT_NE(load.error.find(c.message), std::string::npos)
            << "wanted: " << c.message << "\ngot: " << load.error;
        // A reverse search from position 0 can only match at the very start, so this asks for the
        // file name as a prefix.
        EXPECT_EQ(load.error.rfind("yard.json: ", 0), 0u) << load.error;
    }
}

TEST(LevelFiles, TextTooLargeTooDeepOrBeyondWhatTheRecordKeepsIsRefusedByName) {
    struct Case {
        std::string text;
        const char* message;
    };
    // Far deeper than any call stack should follow, and never closed: the reader has to stop at
    // its depth limit and not at the end of the text.
    const std::string deep = std::string(200000, '[');
    // The first bracket after the fences member stands in column 13. With the outer object as
    // level 1, the 32nd bracket opens level 33, and it stands in column 13 + 31 = 44. In the
    // second case trailing spaces are harmless JSON, so only the size can be the reason for the
    // refusal.
    const Case cases[] = {
        {Replace(kYard, R"("fences": [])", R"("fences": )" + deep),
         ", column 44: nested deeper than 32 levels"},
        {kYard + std::string(content::kMaxLevelFileBytes, ' '), "yard.json: the file is "},
        // The record keeps a bridge's payments under its zone name, up to 256 bytes of it.
        {Replace(kYard, "SmallBridge", std::string(257, 'z')),
         "yard.json: bridges[0].zone: the name is 257 bytes long; the saved progress keeps names of at most "
         "256"},
    };
    for (const Case& c : cases) {
        const content::LevelLoad load = Parse(c.text);
        EXPECT_FALSE(load.ok());
        EXPECT_NE(load.error.find(c.message), std::string::npos)
            << "wanted: " << c.message << "\ngot: " << load.error.substr(0, 300);
        EXPECT_EQ(load.error.rfind("yard.json: ", 0), 0u) << load.error.substr(0, 300);
    }
    // The other side of the limit: 256 bytes still pass where 257 are refused.
    EXPECT_TRUE(Parse(Replace(kYard, "SmallBridge", std::string(256, 'z'))).ok());

    // A huge file in a folder is refused by its size before it is read.
    const auto dir =
        std::filesystem::temp_directory_path() / ("scrapyard-levels-huge-" + std::to_string(::getpid()));
    // The process id in the name keeps test runs at the same time apart; clearing the folder first
    // removes what an earlier run with the same id may have left.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Each stream is a temporary, closed at the end of its statement, so the content is on file
    // before the resize and the read below.
    std::ofstream(dir / "01-a.json") << kYard;
    std::ofstream(dir / "02-huge.json") << "{";
    // Stretches the one-byte file to 50 * 1024 * 1024 = 52428800 bytes, the number the message
    // must give, without writing them out.
    std::filesystem::resize_file(dir / "02-huge.json", 50u * 1024 * 1024);
    const content::LevelLoad load = content::ReadLevelFolder(dir);
    EXPECT_NE(
        load.error.find("02-huge.json: the file is 52428800 bytes long; a level file may be at most 1024 KB"),
        std::string::npos)
        << load.error;
    std::filesystem::remove_all(dir);
}

// A file of the earlier form, one member a machine named after its kind, reads as the same yard;
// its messages name the member as before.
TEST(LevelFiles, AFileOfTheEarlierFormReadsAsTheSameYard) {
    // The machines stand in the same order as in kYard, since the results are compared index by
    // index. The upgrade pad has its center and size directly in its member, with no pad inside.
    const std::string earlier = Replace(kYard, kMachines, R"(  "recycler": {"building": [-18, 3], "yaw": 90,
                "pad": {"center": [-11.5, 3], "size": [7, 7]}},
  "ironFactory": {"building": [-18.5, -8.5], "yaw": 90, "pad": {"center": [-12, -8.5], "size": [6, 5]},
                  "board": [-15.4, 4.2, -8.5]},
  "partFactory": {"building": [18.5, 3], "yaw": -90, "pad": {"center": [12, 3], "size": [6, 6]},
                  "board": [14.2, 4.2, 3]},
  "sellPoint": {"building": [18.5, -8.5], "yaw": -90, "pad": {"center": [13, -8.5], "size": [5, 5]}},
  "upgradePad": {"center": [0, -10.5], "size": [6, 4]},
)");
    const content::LevelLoad now = Parse(kYard), then = Parse(earlier);
    ASSERT_TRUE(now.ok()) << now.error;
    ASSERT_TRUE(then.ok()) << then.error;
    const auto& a = now.levels[0]->machines;
    const auto& b = then.levels[0]->machines;
    ASSERT_EQ(a.size(), 5u);
    // Equal sizes are asserted first, as the loop indexes both lists by the size of one.
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind) << i;
        EXPECT_EQ(a[i].building, b[i].building) << i;
        EXPECT_EQ(a[i].yaw, b[i].yaw) << i;
        EXPECT_EQ(a[i].pad.center, b[i].pad.center) << i;
        EXPECT_EQ(a[i].pad.size, b[i].pad.size) << i;
        EXPECT_EQ(a[i].board, b[i].board) << i;
    }
    // The same overlap that the list form reports as machines[4].pad is reported here under the
    // member's own name.
    const content::LevelLoad bad = Parse(
        Replace(earlier, R"("center": [0, -10.5], "size": [6, 4])", R"("center": [0, -5], "size": [6, 4])"));
    EXPECT_NE(bad.error.find("yard.json: upgradePad: overlaps the start pad"), std::string::npos)
        << bad.error;
}

// Any machine may be left out; what is left is built and checked as usual.
TEST(LevelFiles, AnyMachineMayBeLeftOut) {
    // The recycler is the one kept because the bridge still costs 30, and a yard with a priced
    // bridge is refused without it.
    const content::LevelLoad bare = Parse(Replace(kYard, kMachines, R"(  "machines": [
    {"kind": "recycler", "building": [-18, 3], "yaw": 90, "pad": {"center": [-11.5, 3], "size": [7, 7]}}
  ],
)"));
    ASSERT_TRUE(bare.ok()) << bare.error;
    const content::LevelData& l = *bare.levels[0];
    ASSERT_EQ(l.machines.size(), 1u);
    EXPECT_NE(l.Machine(content::MachineKind::Recycler), nullptr);
    EXPECT_EQ(l.Machine(content::MachineKind::SellPoint), nullptr);
    // Here the whole member is gone, not just emptied. The bridge has to become free as well, or
    // the load would fail on its price.
    const content::LevelLoad none =
        Parse(Replace(Replace(kYard, kMachines, ""), R"("price": 30)", R"("price": 0)"));
    ASSERT_TRUE(none.ok()) << none.error;
    EXPECT_TRUE(none.levels[0]->machines.empty());
}

TEST(LevelFiles, LevelsOfOneSetHaveNamesAndBridgesOfTheirOwn) {
    // Only the level name differs, so the zone name is the one clash left. The message names the
    // later file first and then the one that had the name before.
    const std::string other = Replace(kYard, R"("name": "Small")", R"("name": "Other")");
    const content::LevelLoad load = content::ParseLevels({{"a.json", kYard}, {"b.json", other}});
    EXPECT_NE(load.error.find("b.json: bridges: the zone name \"SmallBridge\" is also used in a.json"),
              std::string::npos)
        << load.error;
    // The same yard twice clashes in both level name and zone name; the level name is the one to
    // be reported.
    const content::LevelLoad twice = content::ParseLevels({{"a.json", kYard}, {"b.json", kYard}});
    EXPECT_NE(twice.error.find("b.json: name: \"Small\" is also the name of the level in a.json"),
              std::string::npos)
        << twice.error;
}

TEST(LevelFiles, AFolderIsPlayedInTheOrderOfItsFileNames) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("scrapyard-levels-order-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // An empty folder is an error, not an empty set of levels.
    EXPECT_NE(content::ReadLevelFolder(dir).error.find("no level files"), std::string::npos);
    // Written before 01-a.json, so that the order of creation is not the order expected. Its level
    // and zone names are changed too, since a set with shared names is refused.
    std::ofstream(dir / "02-b.json") << Replace(Replace(kYard, R"("name": "Small")", R"("name": "B")"),
                                                "SmallBridge", "BBridge");
    std::ofstream(dir / "01-a.json") << kYard;
    // Must be passed over: read as a level, it would make the load fail.
    std::ofstream(dir / "notes.txt") << "not a level";
    const content::LevelLoad load = content::ReadLevelFolder(dir);
    ASSERT_TRUE(load.ok()) << load.error;
    ASSERT_EQ(load.levels.size(), 2u);
    EXPECT_EQ(load.levels[0]->name, "Small");
    EXPECT_EQ(load.levels[1]->name, "B");
    EXPECT_NE(load.levels[1]->file.find("02-b.json"), std::string::npos);
    EXPECT_NE(content::ReadLevelFolder(dir / "missing").error.find("no such folder"), std::string::npos);
}

// The walk map a level check and the autopilot plan on: a raft is boarded only where it lies,
// a closed bridge is no way across.
TEST(LevelFiles, TheWalkMapCrossesByOpenBridgesAndByTheRaftFromWhereItLies) {
    // The water from 36 to 44 is 8 wide, exactly twice the raft's size of 4, which is the
    // narrowest the loader accepts.
    const std::string withFerry =
        Replace(kYard, R"("fences": [])",
                R"("ferries": [{"name": "Raft", "x": -14, "near": 36, "far": 44, "size": 4}], "fences": [])");
    const content::LevelLoad load = Parse(withFerry);
    ASSERT_TRUE(load.ok()) << load.error;
    WalkMap map;
    content::FillWalkMap(*load.levels[0], map);
    // The second number of a point is the depth along z. The start is on the near ground and the
    // far point past the water, which ends at 44.
    const engine::Vector2 start{0, 0}, far{10, 54};
    WalkMap::Passage closed;
    // With the bridge shut, the raft is the only way over, so the two floods below differ in
    // nothing but the bank it lies at.
    closed.openBridges = 0;
    closed.ferryAt[0] = 1; // the raft waits at the far bank
    ASSERT_TRUE(map.Flood(start, closed));
    EXPECT_FALSE(map.Reached(far));
    closed.ferryAt[0] = 0;
    map.Flood(start, closed);
    EXPECT_TRUE(map.Reached(far));
    // The way is listed from the goal back to the start, so its last point is at the start's x of
    // 0, not at the goal's 10.
    const auto& way = map.WayBack(far);
    ASSERT_FALSE(way.empty());
    EXPECT_NEAR(way.back().x, 0.0f, 0.5f);
    // Left as constructed, a passage has the bridge open. The raft is put at the far bank again,
    // so only the bridge can explain reaching the far point.
    WalkMap::Passage open;
    open.ferryAt[0] = 1;
    map.Flood(start, open);
    EXPECT_TRUE(map.Reached(far));
    // The bridge is 7 wide about x = 0, so it covers -3.5 to 3.5 and this line runs along its
    // middle. The line at x = -8 misses it, and also the raft, which spans -16 to -12.
    EXPECT_TRUE(map.Clear({0, 30}, {0, 50}));
    EXPECT_FALSE(map.Clear({-8, 30}, {-8, 50})); // the water beside the bridge
    // Changed since (a wall right across, past both crossings), the map floods anew from the same
    // start.
    map.Block({0, 49}, {400, 2}, 0, 0.1f);
    // Start and passage are the same as in the last flood. A map that kept its result for equal
    // arguments, without noticing the new wall, would still report the far point as reached.
    map.Flood(start, open);
    EXPECT_FALSE(map.Reached(far));
}

TEST(LevelFiles, TheGamesOwnLevelsAreGood) {
    const content::LevelLoad& load = content::DefaultLevels();
    ASSERT_TRUE(load.ok()) << load.error;
    // A lower bound, so adding a level does not break the test.
    EXPECT_GE(load.levels.size(), 2u);
}

// A player crushing the cars by a closed bridge must not pay for it without meaning to: every car
// on a bridge's near bank stands far enough from its purchase zone (the 5 units before the bank)
// that the loader circling on it (up to 2.5 from the car's middle, its nose 3.2 ahead of its own)
// stays out of the zone.
TEST(LevelFiles, TheShippedYardsKeepTheirCarsClearOfTheBridgesZones) {
    const content::LevelLoad& load = content::DefaultLevels();
    ASSERT_TRUE(load.ok()) << load.error;
    // The reach is the sum of the two lengths above, 2.5 + 3.2 = 5.7. It has to be changed along
    // with them.
    constexpr float kZoneDepth = 5.0f, kReach = 5.7f;
    for (const auto& level : load.levels)
        for (const content::LevelBridge& b : level->bridges)
            for (std::size_t g = 0; g < level->cars.size(); ++g)
                for (const auto& spot : content::CarSpots(level->cars[g], static_cast<int>(g))) {
                    // The y of a spot is its depth, compared here with the z of the bank.
                    if (spot.at.y >= b.nearZ) continue; // beyond the water
                    // How far the car is to the side of the zone, or 0 within the bridge's width;
                    // the next line does the same for the depth. Together they give the distance
                    // to the nearest point of the zone. For a bridge at x = 0, 7 wide, with its
                    // bank at 36, the zone starts at 31: a car at (-10, 28) is 6.5 aside and 3
                    // before it, about 7.2 away, and passes. One at (2, 26) is 0 aside and 5
                    // before it, and fails.
                    const float dx = std::max(0.0f, std::abs(spot.at.x - b.x) - b.width * 0.5f);
                    const float dz = std::max(0.0f, b.nearZ - kZoneDepth - spot.at.y);
                    // A car inside the zone has distance 0, so it fails here too.
                    EXPECT_GE(std::hypot(dx, dz), kReach) << level->file << ": the car at (" << spot.at.x
                                                          << ", " << spot.at.y << ") by " << b.zone;
                }
}
