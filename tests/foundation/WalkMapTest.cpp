// Heading along a way found on the walk map: round a wall, onto a raft and on from its far stop;
// the same ways searched from the goal, for every cell at once.
#include "foundation/WalkMap.h"
#include "foundation/LevelMap.h"
#include "foundation/WayField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A bank 0..10 deep with a wall across it from the left edge to x 14, water to z 16, a far bank
// beyond; a raft at x 3 from z 9 to z 17, lying at its near stop.
class WalkMapWay : public ::testing::Test {
protected:
    void SetUp() override {
        map.Reset({0, 0}, {20, 24}, 0.5f);
        map.Fill({10, 5}, {20, 10}, 0, WalkMap::kFree);
        map.Fill({10, 20}, {20, 8}, 0, WalkMap::kFree);
        map.Fill(kNearStop, {2, 2}, 0, WalkMap::kFerry);
        map.Fill(kFarStop, {2, 2}, 0, WalkMap::kFerry + 1);
        map.SetFerry(0, kNearStop, kFarStop);
        map.BlockSegment({0, 5}, {14, 5}, 1.0f);
        passage.ferryAt[0] = 0;
    }
    engine::Vector2 Toward(engine::Vector2 from, engine::Vector2 to, float reach = 12.0f) {
        const auto& way = map.WayBack(to);
        EXPECT_FALSE(way.empty());
        return map.Toward(way, from, reach);
    }

    static constexpr engine::Vector2 kNearStop{3, 9}, kFarStop{3, 17};
    WalkMap map;
    WalkMap::Passage passage;
};

} // namespace

TEST_F(WalkMapWay, HeadsForTheFarthestPointInSightAlongTheWay) {
    ASSERT_TRUE(map.Flood({3, 2}, passage));
    // In the open the goal itself.
    const engine::Vector2 open = Toward({3, 2}, {10, 2});
    EXPECT_NEAR(open.x, 10.0f, 0.5f);
    EXPECT_NEAR(open.y, 2.0f, 0.5f);
    // Behind the wall: toward its end, where a straight drive gets past it.
    const engine::Vector2 past = Toward({3, 2}, {3, 8});
    EXPECT_GT(past.x, 14.0f);
    EXPECT_LT(past.y, 5.0f);
    EXPECT_TRUE(map.Clear({3, 2}, past));
    // A long way in the open: no farther than the reach.
    const engine::Vector2 near = Toward({1, 1}, {19, 1}, 6.0f);
    EXPECT_NEAR(near.x, 7.0f, 0.6f);
}

TEST_F(WalkMapWay, ARideEndsTheLookAheadOnTheRaftUntilTheLoaderIsAboard) {
    const engine::Vector2 island{3, 21};
    ASSERT_TRUE(map.Flood({12, 8}, passage));
    struct Case {
        const char* what;
        engine::Vector2 from;
        float nearZ, farZ; // where the point to head for lies
    };
    const Case cases[] = {
        {"on the bank, the raft first", {12, 8}, 8.0f, 10.0f},
        {"aboard at the near stop, the far bank", kNearStop, 16.0f, 24.0f},
        {"halfway across, the far bank", {3, 13}, 16.0f, 24.0f},
    };
    for (const Case& c : cases) {
        const engine::Vector2 at = Toward(c.from, island);
        EXPECT_GE(at.y, c.nearZ) << c.what << ": x " << at.x << " z " << at.y;
        EXPECT_LE(at.y, c.farZ) << c.what << ": x " << at.x << " z " << at.y;
    }
    const engine::Vector2 raft = Toward({12, 8}, island);
    EXPECT_NEAR(raft.x, kNearStop.x, 1.0f) << "the raft's middle, where it takes the loader aboard";
}

TEST_F(WalkMapWay, AFloodFromTheWaterLeavesTheLastOneStanding) {
    ASSERT_TRUE(map.Flood({3, 2}, passage));
    EXPECT_FALSE(map.Flood({10, 13}, passage)) << "three units from either bank";
    EXPECT_TRUE(map.Reached({18, 8}));
    EXPECT_FALSE(map.WayBack({18, 8}).empty());
    EXPECT_TRUE(map.Clear({16, 8}, {18, 8}));
}

TEST_F(WalkMapWay, NarrowingKeepsAWiderBerthOffWallsButKeepsTheRaft) {
    ASSERT_EQ(map.At({10, 6.3f}), WalkMap::kFree);
    map.Narrow(0.5f);
    ASSERT_TRUE(map.Flood({12, 8}, passage));
    EXPECT_EQ(map.At({10, 6.3f}), WalkMap::kBlocked) << "half a unit more off the wall";
    EXPECT_EQ(map.At({10, 6.8f}), WalkMap::kFree);
    EXPECT_EQ(map.At(kNearStop), WalkMap::kFerry) << "the raft keeps its cells";
    EXPECT_TRUE(map.Reached({3, 21})) << "still across by the raft";
}

// A flood carried on a few cells at a time ends as the whole one does; until it has, the last
// finished flood answers, from where and under the passage it was made.
TEST_F(WalkMapWay, AFloodSpreadOverCallsAnswersFromTheLastFinishedOneUntilDone) {
    WalkMap whole = map;
    ASSERT_TRUE(whole.Flood({12, 8}, passage));

    ASSERT_TRUE(map.Flood({3, 2}, passage));
    const float before = map.Distance({18, 8});
    WalkMap::Passage raftAway = passage;
    raftAway.ferryAt[0] = 1;
    ASSERT_TRUE(map.BeginFlood({12, 8}, passage));
    int calls = 0;
    while (!map.ContinueFlood(40)) {
        ++calls;
        ASSERT_TRUE(map.flooding());
        EXPECT_FLOAT_EQ(map.Distance({18, 8}), before) << "call " << calls;
    }
    EXPECT_GT(calls, 5) << "spread, not done at once";
    EXPECT_FALSE(map.flooding());
    for (const engine::Vector2 to : {engine::Vector2{18, 8}, engine::Vector2{3, 2}, engine::Vector2{3, 21}}) {
        EXPECT_FLOAT_EQ(map.Distance(to), whole.Distance(to)) << to.x << ", " << to.y;
        EXPECT_EQ(map.WayBack(to).size(), whole.WayBack(to).size());
    }

    // Begun anew under another passage and dropped half way: the finished flood keeps its own.
    ASSERT_TRUE(map.BeginFlood({12, 8}, raftAway));
    EXPECT_FALSE(map.ContinueFlood(40));
    EXPECT_TRUE(map.Reached({3, 21})) << "the raft still lies at the near stop for the finished flood";
    ASSERT_TRUE(map.Flood({12, 8}, raftAway));
    EXPECT_FALSE(map.Reached({3, 21})) << "the raft at the far stop cannot be boarded from this bank";
}

namespace {

// A field is searched from the goal; a flood from the loader must agree with it on what is reached.
struct FieldCase {
    const char* what;
    engine::Vector2 from, to;
    int ferryAt;
    bool reached;
};

} // namespace

TEST_F(WalkMapWay, AFieldFromTheGoalReachesWhatAFloodFromTheLoaderDoesAndLeadsThere) {
    const FieldCase cases[] = {
        {"round the wall", {3, 2}, {3, 8}, 0, true},
        {"onto the raft and across to the far bank", {12, 8}, {3, 21}, 0, true},
        {"the raft away at the far bank cannot be boarded", {12, 8}, {3, 21}, 1, false},
        {"from the far bank back by the raft lying there", {3, 21}, {12, 8}, 1, true},
        {"from the far bank with the raft at the near one", {3, 21}, {12, 8}, 0, false},
    };
    WayBuild build;
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        WalkMap::Passage p = passage;
        p.ferryAt[0] = c.ferryAt;
        ASSERT_TRUE(map.Flood(c.from, p));
        ASSERT_EQ(map.Reached(c.to), c.reached);
        WayField field;
        const WayField::Source goal{c.to, 1.0f, 0};
        build.Begin(field, map, p, {&goal, 1});
        build.Whole();
        ASSERT_TRUE(field.ready());
        const std::vector<engine::Vector2> way = field.Way(map, c.from);
        EXPECT_EQ(field.Distance(map, c.from) >= 0.0f, c.reached);
        EXPECT_EQ(!way.empty(), c.reached);
        if (way.empty()) continue;
        // The goal's end first, the loader's last; every step to a neighbouring cell over open
        // ground, or the ride.
        EXPECT_LE(engine::Vector2::Distance(way.front(), c.to), 1.0f);
        EXPECT_LE(engine::Vector2::Distance(way.back(), c.from), 0.5f);
        int rides = 0;
        for (std::size_t i = 1; i < way.size(); ++i) {
            const float step = engine::Vector2::Distance(way[i - 1], way[i]);
            if (step > 0.75f) ++rides;
            EXPECT_TRUE(step <= 0.75f || std::abs(way[i].x - kNearStop.x) < 0.5f) << "a jump off the raft";
            EXPECT_NE(map.At(way[i]), WalkMap::kBlocked);
        }
        EXPECT_EQ(rides, c.from.y > 16 || c.to.y > 16 ? 1 : 0);
        // About the drive's length: no shorter than the way's own cells.
        float along = 0;
        for (std::size_t i = 1; i < way.size(); ++i)
            if (const float step = engine::Vector2::Distance(way[i - 1], way[i]); step <= 0.75f)
                along += step;
        EXPECT_GE(field.Distance(map, c.from), along * 0.9f);
    }
}

// Of a goal's many points, each cell's label is the point the shortest drive away, not the one
// nearest in a straight line: behind the wall is far for a loader in front of it.
TEST_F(WalkMapWay, AFieldOfManyPointsLabelsEachCellWithTheNearestDrive) {
    const WayField::Source goals[] = {{{3, 7}, 1.0f, 0}, {{11, 2}, 1.0f, 1}};
    WayField field;
    WayBuild build;
    build.Begin(field, map, passage, goals);
    build.Whole();
    EXPECT_EQ(field.Label(map, {3, 2}), 1) << "five units away behind the wall, eight in front";
    EXPECT_EQ(field.Label(map, {3, 8}), 0);
    EXPECT_EQ(field.Label(map, {10, 13}), WayField::kNone) << "on the water";
    // A diagonal drive is no shorter than a straight one of the same length.
    // A diagonal step is longer than one along a row: on the far bank, eight units along the row
    // are nearer than six and a half each way diagonally, though fewer cells.
    const WayField::Source bank[] = {{{11, 23}, 1.0f, 0}, {{12.5f, 16.5f}, 1.0f, 1}};
    build.Begin(field, map, passage, bank);
    build.Whole();
    EXPECT_EQ(field.Label(map, {19, 23}), 0);
}

// Built a slice at a time, the field answers as the last finished one did until it is done, and
// then as one built whole.
TEST_F(WalkMapWay, AFieldBuiltOverCallsAnswersFromTheLastFinishedOneUntilDone) {
    const WayField::Source near{{18, 8}, 1.0f, 0}, far{{3, 21}, 1.0f, 0};
    WayField whole, field;
    WayBuild build;
    build.Begin(whole, map, passage, {&far, 1});
    build.Whole();
    build.Begin(field, map, passage, {&near, 1});
    build.Whole();
    const float before = field.Distance(map, {3, 2});
    build.Begin(field, map, passage, {&far, 1});
    int calls = 0;
    while (!build.Continue(40)) {
        ++calls;
        ASSERT_EQ(build.building(), &field);
        EXPECT_FLOAT_EQ(field.Distance(map, {3, 2}), before) << "call " << calls;
    }
    EXPECT_GT(calls, 5) << "spread, not done at once";
    EXPECT_EQ(build.building(), nullptr);
    for (const engine::Vector2 from :
         {engine::Vector2{3, 2}, engine::Vector2{18, 8}, engine::Vector2{12, 8}}) {
        EXPECT_FLOAT_EQ(field.Distance(map, from), whole.Distance(map, from));
        EXPECT_EQ(field.Way(map, from).size(), whole.Way(map, from).size());
    }
}

namespace {

struct RepairCase {
    const char* what;
    std::vector<int> gone;
    std::vector<WayField::Source> added;
    // Little changed: less is searched than a whole build would.
    bool local;
    // Where the raft lies.
    int ferryAt = 0;
};

} // namespace

// A field repaired after some of its points went or moved answers as one built whole from the
// points left: the same drive from every cell, and a label whose point is that drive away.
TEST_F(WalkMapWay, ARepairedFieldAnswersAsOneBuiltWholeFromThePointsLeft) {
    const std::vector<WayField::Source> points = {
        {{3, 8}, 1.0f, 0}, {{11, 2}, 1.0f, 1}, {{18, 8}, 1.0f, 2}, {{3, 19.5f}, 1.0f, 3}};
    const RepairCase cases[] = {
        {"one gone on the near bank", {1}, {}, true},
        {"the one only the raft leads to gone", {3}, {}, true},
        {"one moved round the wall", {0}, {{{6, 8}, 1.0f, 0}}, true},
        {"two gone and a new one on the far bank", {0, 2}, {{{15, 22}, 1.0f, 4}}, false},
        {"the far bank's one gone, the raft lying there to ride back on", {3}, {}, false, 1},
    };
    WayBuild build;
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.what);
        WalkMap::Passage lying = passage;
        lying.ferryAt[0] = c.ferryAt;
        std::vector<WayField::Source> left;
        for (const WayField::Source& p : points)
            if (std::find(c.gone.begin(), c.gone.end(), p.label) == c.gone.end()) left.push_back(p);
        left.insert(left.end(), c.added.begin(), c.added.end());
        WayField whole, repaired;
        build.Begin(whole, map, lying, left);
        int wholeCalls = 0;
        while (!build.Continue(30)) ++wholeCalls;
        build.Begin(repaired, map, lying, points);
        build.Whole();
        ASSERT_TRUE(build.Repair(repaired, map, lying, c.gone, c.added));
        int calls = 0;
        while (!build.Continue(30)) ++calls;
        if (c.local) {
            EXPECT_LT(calls, wholeCalls / 2) << "searched again only round what changed";
        }
        // Each point's own field, to tell how far a label's point is.
        std::vector<WayField> own(5);
        for (const WayField::Source& p : left) {
            build.Begin(own[static_cast<std::size_t>(p.label)], map, lying, {&p, 1});
            build.Whole();
        }
        for (float z = 0.25f; z < 24; z += 0.5f)
            for (float x = 0.25f; x < 20; x += 0.5f) {
                const engine::Vector2 at{x, z};
                const float drive = whole.Distance(map, at);
                ASSERT_FLOAT_EQ(repaired.Distance(map, at), drive) << x << ", " << z;
                const int label = repaired.Label(map, at);
                if (drive < 0) {
                    EXPECT_EQ(label, WayField::kNone);
                    continue;
                }
                ASSERT_TRUE(label >= 0 && label < 5);
                ASSERT_FLOAT_EQ(own[static_cast<std::size_t>(label)].Distance(map, at), drive)
                    << "label " << label << " at " << x << ", " << z;
            }
    }
    // Answers from another map or passage are no start.
    WayField field;
    build.Begin(field, map, passage, points);
    build.Whole();
    WalkMap::Passage away = passage;
    away.ferryAt[0] = 1;
    EXPECT_FALSE(build.Repair(field, map, away, std::vector<int>{1}, {}));
    map.Fill({10, 9}, {2, 2}, 0, WalkMap::kBlocked);
    EXPECT_FALSE(build.Repair(field, map, passage, std::vector<int>{1}, {}));
}

namespace {

// Cells a unit wide, three by two; the ones listed are ground, the rest blocked.
struct CornerCase {
    const char* what;
    std::vector<engine::Vector2> ground;
    engine::Vector2 from, to;
    float drive; // negative: not reached
};

} // namespace

// A diagonal step is taken only where both cells beside it are open, and a row's last cell does
// not lead on to the next row's first. Each case both ways and mirrored left to right, so every
// direction is tried.
TEST(WalkMapFlood, CutsCornersOnlyBetweenOpenSidesAndStopsAtTheMapsEdges) {
    const CornerCase cases[] = {
        {"a diagonal between open sides",
         {{0.5f, 0.5f}, {1.5f, 0.5f}, {0.5f, 1.5f}, {1.5f, 1.5f}},
         {0.5f, 0.5f},
         {1.5f, 1.5f},
         1.0f},
        {"round a blocked side",
         {{0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 1.5f}},
         {0.5f, 0.5f},
         {1.5f, 1.5f},
         2.0f},
        {"round the other blocked side",
         {{0.5f, 0.5f}, {0.5f, 1.5f}, {1.5f, 1.5f}},
         {0.5f, 0.5f},
         {1.5f, 1.5f},
         2.0f},
        {"not between two blocked sides", {{0.5f, 0.5f}, {1.5f, 1.5f}}, {0.5f, 0.5f}, {1.5f, 1.5f}, -1.0f},
        {"not from a row's end to the next row's start",
         {{2.5f, 0.5f}, {0.5f, 1.5f}},
         {2.5f, 0.5f},
         {0.5f, 1.5f},
         -1.0f},
        {"along the last row to the map's corner",
         {{0.5f, 1.5f}, {1.5f, 1.5f}, {2.5f, 1.5f}},
         {0.5f, 1.5f},
         {2.5f, 1.5f},
         2.0f},
    };
    for (const CornerCase& c : cases)
        for (const bool mirrored : {false, true})
            for (const bool back : {false, true}) {
                auto place = [&](engine::Vector2 p) {
                    return engine::Vector2{mirrored ? 3 - p.x : p.x, p.y};
                };
                WalkMap map;
                map.Reset({0, 0}, {3, 2}, 1.0f);
                for (const engine::Vector2 at : c.ground)
                    map.Fill(place(at), {0.5f, 0.5f}, 0, WalkMap::kFree);
                const engine::Vector2 from = place(back ? c.to : c.from), to = place(back ? c.from : c.to);
                ASSERT_TRUE(map.Flood(from, {})) << c.what;
                EXPECT_FLOAT_EQ(map.Distance(to, 0.1f), c.drive)
                    << c.what << (mirrored ? ", mirrored" : "") << (back ? ", back" : "");
            }
}

// The narrowed copies a level's build makes ahead are the copies made when asked, and one made
// with another berth is never handed out for this one.
TEST(WalkMapFlood, NarrowedCopiesMadeAheadAreTheOnesMadeWhenAsked) {
    auto fill = [](WalkMap& map) {
        map.Reset({0, 0}, {20, 12}, 0.5f);
        map.Fill({10, 6}, {20, 12}, 0, WalkMap::kFree);
        map.BlockSegment({0, 6}, {12, 6}, 0.5f);
    };
    auto cells = [](WalkMap map) {
        std::vector<WalkMap::Cell> out;
        for (float z = 0.25f; z < 12; z += 0.5f)
            for (float x = 0.25f; x < 20; x += 0.5f) out.push_back(map.At({x, z}));
        return out;
    };
    LevelMap asked;
    asked.fill = fill;
    const auto wide = cells(asked.TakeNarrowed(0.8f)), slim = cells(asked.TakeNarrowed(0.3f));
    ASSERT_NE(wide, slim);

    LevelMap ahead;
    ahead.fill = fill;
    ahead.MakeNarrowed(0.8f, 2);
    EXPECT_EQ(cells(ahead.TakeNarrowed(0.8f)), wide);
    EXPECT_EQ(cells(ahead.TakeNarrowed(0.8f)), wide);
    EXPECT_EQ(cells(ahead.TakeNarrowed(0.8f)), wide) << "none left: made when asked";
    ahead.MakeNarrowed(0.8f, 1);
    EXPECT_EQ(cells(ahead.TakeNarrowed(0.3f)), slim);
}

// Narrowing blocks exactly the free cells whose centre lies within the berth of a blocked cell's
// centre, as counted before it began; decks, rafts and the map's own edge block nothing.
TEST(WalkMapFlood, NarrowingBlocksTheFreeCellsWithinTheBerthOfABlockedOne) {
    constexpr int kSide = 24;
    constexpr float kCell = 0.5f;
    for (const float by : {0.3f, 0.5f, 0.8f, 1.3f}) {
        WalkMap map;
        map.Reset({0, 0}, {kSide * kCell, kSide * kCell}, kCell);
        map.Fill({6, 6}, {12, 12}, 0, WalkMap::kFree);
        map.BlockSegment({1, 2}, {9, 5}, 0.4f);
        map.Block({8, 9}, {1, 2}, 30, 0.1f);
        map.Fill({3, 9}, {2, 1}, 0, WalkMap::kBridge);
        map.Fill({10.5f, 2}, {1, 1}, 0, WalkMap::kFerry);
        std::vector<WalkMap::Cell> before;
        for (int i = 0; i < kSide * kSide; ++i)
            before.push_back(map.At({(static_cast<float>(i % kSide) + 0.5f) * kCell,
                                     (static_cast<float>(i / kSide) + 0.5f) * kCell}));
        map.Narrow(by);
        for (int i = 0; i < kSide * kSide; ++i) {
            bool near = false;
            for (int j = 0; j < kSide * kSide && !near; ++j) {
                const int dx = i % kSide - j % kSide, dy = i / kSide - j / kSide;
                near = before[static_cast<std::size_t>(j)] == WalkMap::kBlocked &&
                       static_cast<float>(dx * dx + dy * dy) * kCell * kCell <= by * by;
            }
            const WalkMap::Cell was = before[static_cast<std::size_t>(i)];
            const WalkMap::Cell expected = was == WalkMap::kFree && near ? WalkMap::kBlocked : was;
            ASSERT_EQ(map.At({(static_cast<float>(i % kSide) + 0.5f) * kCell,
                              (static_cast<float>(i / kSide) + 0.5f) * kCell}),
                      expected)
                << "cell " << i % kSide << ", " << i / kSide << " with a berth of " << by;
        }
    }
}
