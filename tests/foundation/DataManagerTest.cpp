/*
 * Tests how the game record is loaded, repaired and saved as JSON text in Settings under
 * NameManager::PreCarData. Most tests store a text, load it with DataManager::UpdateCarData() and
 * inspect the record that comes back; passing a record to the same function saves it and makes it
 * the live DataManager::gameData. Text that could not be taken in full must also survive under
 * keys of its own, which KeptCopies collects. The store and the live record are shared static
 * state, so tests with several cases clear or overwrite the store between them.
 */
#include "foundation/DataManager.h"
#include "foundation/GameDataJson.h"
#include "foundation/NameManager.h"
#include "tests/foundation/FoundationScene.h"

#include "platform/store/Settings.h"

#include <algorithm>
#include <functional>
#include <limits>

using engine::Decimal;
using engine::Settings;

namespace {

// Saved text is compared with this character for character, so member order and number forms, such
// as 250.0 beside 8, are part of what is checked. FreshWith also searches it for the fragments it
// replaces, so a change here has to be carried into the case table that uses them.
constexpr const char* kFreshText =
    R"({"money":0,"iron":0,"part":0,"speed":8,"rotationSpeed":250.0,"maxSpeed":8,"minSpeed":5,"weight":2.5,)"
    R"("loadCarCount":130,"RecycleData":{"MaxCapacity":100,"CurrentCapacity":0},)"
    R"("FactoryData":{"MaxCapacity":100,"CurrentCapacity":0},"Bridge":{}})";

// The texts kept under keys beginning with "CarData.unreadable", in key order.
std::vector<std::string> KeptCopies() {
    std::vector<std::string> kept;
    // Searching backwards from position 0 can match only at the front of the key, which makes this
    // a prefix test. Integer entries are turned into text so that a kept number can be compared
    // alongside kept strings.
    for (const Settings::Entry& e : Settings::Entries())
        if (e.key.rfind(DataManager::unreadableKey, 0) == 0)
            kept.push_back(e.kind == Settings::Kind::Int ? std::to_string(e.intValue) : e.text);
    return kept;
}

// Loading does not depend on the manager, so many tests call UpdateCarData directly and use Start
// or StartWith only when the manager's own waking matters.
class DataManagerTests : public FoundationScene {
protected:
    // Wakes a registry with a DataManager, as the start-up scene does.
    GameData& Start() {
        // The manager wakes when the build scope inside BuildRegistry closes, so gameData is set
        // by the time the next line reads it.
        BuildRegistry([&](engine::Node& registry) { AddManager<DataManager>(registry); });
        return *DataManager::gameData;
    }
    // Stores `text` and loads it as a new run would.
    GameData& StartWith(const std::string& text) {
        // The text has to be in the store before Start, because the manager loads as it wakes.
        Settings::SetString(NameManager::PreCarData, text);
        return Start();
    }
};

void ExpectFresh(const GameData& d) {
    EXPECT_EQ(d.money, 0);
    EXPECT_EQ(d.iron, 0);
    EXPECT_EQ(d.part, 0);
    // Comparing decimals as text also pins the digits as written, trailing zeros included.
    EXPECT_EQ(d.speed.ToString(), "8");
    EXPECT_EQ(d.maxSpeed.ToString(), "8");
    EXPECT_EQ(d.weight.ToString(), "2.5");
    EXPECT_EQ(d.loadCarCount, 130);
    EXPECT_EQ(d.minSpeed(), Decimal(5));
    EXPECT_EQ(d.rotationSpeed(), Decimal(250));
    // The assertion guards the dereferences below. When it fails it leaves only this helper, and
    // the calling test carries on.
    ASSERT_TRUE(d.RecycleData && d.FactoryData && d.Bridge);
    EXPECT_EQ(*d.RecycleData, (RecycleData{100, 0}));
    EXPECT_EQ(*d.FactoryData, (FactoryData{100, 0}));
    EXPECT_TRUE(d.Bridge->empty());
}

} // namespace

TEST_F(DataManagerTests, NothingOrAnEmptyObjectStoredGivesTheFreshRecordAndItsExactText) {
    ExpectFresh(Start());
    for (const char* stored : {"", "{}"}) {
        SCOPED_TRACE(stored);
        // The save at the end of the previous case left a full record behind, which would
        // otherwise be loaded here.
        Settings::DeleteAll();
        if (*stored) Settings::SetString(NameManager::PreCarData, stored);
        ExpectFresh(*DataManager::UpdateCarData());
        // The fresh record reaches the store with the first save, not before.
        EXPECT_EQ(Settings::GetString(NameManager::PreCarData), stored);
        DataManager::UpdateCarData(DataManager::gameData);
        EXPECT_EQ(Settings::GetString(NameManager::PreCarData), kFreshText);
        EXPECT_TRUE(KeptCopies().empty());
    }
}

TEST_F(DataManagerTests, LoadSetsSpeedToTopSpeedAndDerivesTheRestFromIt) {
    struct Case {
        const char* stored;
        const char* speed;
        const char* crawl;
        Decimal rotation;
    };
    // The crawl speed is the top speed less 3, and the rotation speed is 50 times the crawl speed:
    // 9.5 gives 6.5 and 325, and 10 gives 7 and 350.
    const Case cases[] = {
        {R"({"speed":5,"maxSpeed":9.5})", "9.5", "6.5", Decimal(325)},
        // Stored derived values that disagree are ignored.
        {R"({"speed":1,"rotationSpeed":1,"maxSpeed":8.50,"minSpeed":99})", "8.50", "5.50", Decimal(275)},
        // Any JSON number notation is taken exactly.
        {R"({"maxSpeed":0.95E1})", "9.5", "6.5", Decimal(325)},
        {R"({"maxSpeed":10})", "10", "7", Decimal(350)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings::SetString(NameManager::PreCarData, c.stored);
        const GameData& d = *DataManager::UpdateCarData();
        // Text shows what happens to the scale of the number: 8.50 keeps its last zero, and so
        // does the 5.50 derived from it, while 0.95E1 is written plainly as 9.5.
        EXPECT_EQ(d.speed.ToString(), c.speed);
        EXPECT_EQ(d.maxSpeed.ToString(), c.speed);
        EXPECT_EQ(d.minSpeed().ToString(), c.crawl);
        EXPECT_EQ(d.rotationSpeed(), c.rotation);
    }
}

TEST_F(DataManagerTests, TheManagerLoadsWhenItWakesAndKeepsTheRecordAcrossFrames) {
    GameData& d = StartWith(R"({"money":3,"speed":5,"maxSpeed":9.5})");
    Frames(3);
    // The same address after three frames shows that running frames neither reloads nor replaces
    // the record.
    EXPECT_EQ(&d, DataManager::gameData.get());
    EXPECT_EQ(d.money, 3);
    EXPECT_EQ(d.speed.ToString(), "9.5");
    EXPECT_EQ(d.minSpeed().ToString(), "6.5");
}

// Covers values that are easily lost in text: the largest 32-bit count, a decimal with a trailing
// zero, and bridge names with quotes, control characters and non-ASCII bytes. The name with a zero
// character inside is given an explicit length of 10 (3 + 1 + 6), since a plain literal would end
// at the zero.
TEST_F(DataManagerTests, ASavedRecordLoadsBackEqualInEveryStoredMember) {
    GameData& live = Start();
    live.money = std::numeric_limits<std::int32_t>::max();
    live.iron = 7;
    live.part = 42;
    live.maxSpeed = Decimal::Parse("9.50");
    live.speed = live.maxSpeed;
    // 6.5 and the load count of 370 below are the highest values a load accepts, so raising either
    // here would make the reload fall back to fresh values.
    live.weight = Decimal::Parse("6.5");
    live.loadCarCount = 370;
    *live.RecycleData = {120, 99};
    *live.FactoryData = {100, 3};
    // Names that need escaping, and bridges kept in the order they were added.
    (*live.Bridge)["Bridge \"North\""] = 500;
    (*live.Bridge)["back\\slash\nline\ttab\x01"] = 0;
    (*live.Bridge)["\xd0\xbc\xd0\xbe\xd1\x81\xd1\x82"] = 12;
    (*live.Bridge)[std::string_view("nul\0inside", 10)] = 3;
    DataManager::UpdateCarData(DataManager::gameData);
    const std::string saved = Settings::GetString(NameManager::PreCarData);
    // The load that follows may release the record `live` refers to, so the comparisons use this
    // copy and `live` is not touched again.
    const GameData before = live;

    const GameData& loaded = *DataManager::UpdateCarData();
    EXPECT_NE(&loaded, &before);
    EXPECT_TRUE(loaded.SameStoredValues(before));
    // Writing the loaded record again must give the identical text, which also covers the order of
    // the bridges and the exact digits of the decimals.
    EXPECT_EQ(GameDataJson::Write(loaded), saved);
    EXPECT_EQ(loaded.maxSpeed.ToString(), "9.50");
    EXPECT_TRUE(KeptCopies().empty());
}

TEST_F(DataManagerTests, SavingMakesTheGivenRecordLiveAndLoadingWithoutAManagerWorks) {
    // A save asked for before the manager has woken is a load.
    EXPECT_EQ(DataManager::gameData, nullptr);
    auto loaded = DataManager::UpdateCarData(nullptr);
    ASSERT_NE(loaded, nullptr);
    ExpectFresh(*loaded);

    auto other = std::make_shared<GameData>(*loaded);
    other->money = 5;
    // Comparing pointers shows that the very record passed in becomes the live one, not a copy of
    // it.
    EXPECT_EQ(DataManager::UpdateCarData(other), other);
    EXPECT_EQ(DataManager::gameData, other);
    EXPECT_NE(Settings::GetString(NameManager::PreCarData).find(R"("money":5,)"), std::string::npos);
}

TEST_F(DataManagerTests, ReadableRecordsFillWhatTheyLackWithFreshValuesAndSaySo) {
    struct Case {
        const char* stored;
        std::int32_t money;
        std::int32_t recycleCurrent;
        std::size_t bridges;
    };
    // Whole numbers may be written in any notation that comes to a whole value, so 1e2 is 100 and
    // 5.00 is 5. Unknown members are skipped with everything inside them, so the money of 99
    // within "extra" is not picked up, and of two members with the same name the last one counts.
    const Case cases[] = {
        {R"({"money":7})", 7, 0, 0},
        {R"({"money":7,"RecycleData":null,"FactoryData":null,"Bridge":null})", 7, 0, 0},
        {R"({"Bridge":{"b":1,"a":2},"money":1e2,"RecycleData":{"CurrentCapacity":9}})", 100, 9, 2},
        {R"({"extra":{"money":99,"list":[1,{"x":[]}]},"money":5.00})", 5, 0, 0},
        {R"( { "money" : 3 , "RecycleData" : { "Other" : [ ] , "CurrentCapacity" : 4 } } )", 3, 4, 0},
        {R"({"money":1,"money":2})", 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings::SetString(NameManager::PreCarData, c.stored);
        // The capture has to exist before the load, whose log lines it counts.
        engine::LogCapture log;
        const GameData& d = *DataManager::UpdateCarData();
        EXPECT_EQ(d.money, c.money);
        ASSERT_TRUE(d.RecycleData && d.FactoryData && d.Bridge);
        EXPECT_EQ(d.RecycleData->MaxCapacity, 100);
        EXPECT_EQ(d.RecycleData->CurrentCapacity, c.recycleCurrent);
        EXPECT_EQ(*d.FactoryData, (FactoryData{100, 0}));
        EXPECT_EQ(d.Bridge->size(), c.bridges);
        EXPECT_EQ(d.maxSpeed.ToString(), "8");
        EXPECT_EQ(d.weight.ToString(), "2.5");
        EXPECT_EQ(d.loadCarCount, 130);
        // One line that the record is damaged and one naming what it lacks.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
        EXPECT_TRUE(log.Contains("\"maxSpeed\""));
        // A record that merely lacks members is kept as damaged too, even though every value it
        // does hold was taken. The bare {} in the first test is treated differently: it counts as
        // fresh and leaves no copy.
        EXPECT_EQ(KeptCopies(), std::vector<std::string>{c.stored});
        // This removes the kept copy as well, so the next case finds only its own.
        Settings::DeleteAll();
    }
}

TEST_F(DataManagerTests, DamagedRecordsStillLoadAndTheirTextIsKept) {
    struct Case {
        // A std::string rather than a char pointer, because one case has a zero character in the
        // middle and must be stored, and kept, past it.
        std::string stored;
        std::int32_t money; // 0 where the member counts as missing
        std::int32_t iron;
        const char* maxSpeed;
        std::size_t bridges;
    };
    // Whole-number members refuse quoted numbers, fractions and anything outside 32 bits:
    // 3000000000 is above 2147483647, and -2147483649 is one below the minimum. Bridges are judged
    // one at a time, so of the prices "x", 7, {} and 2.5 only the 7 stays and one bridge is left.
    const Case cases[] = {
        // Not one JSON object: a fresh record.
        {"not json", 0, 0, "8", 0},
        {R"({"money":12)", 0, 0, "8", 0},
        {"[1,2]", 0, 0, "8", 0},
        {"5", 0, 0, "8", 0},
        {R"("text")", 0, 0, "8", 0},
        {R"({"money":1} {})", 0, 0, "8", 0},
        {std::string(R"({"money":1})") + '\0' + "junk", 0, 0, "8", 0},
        // A broken member counts as missing; the rest is taken.
        {R"({"money":"12","iron":3,"maxSpeed":9})", 0, 3, "9", 0},
        {R"({"money":3000000000,"iron":-2147483649,"maxSpeed":9})", 0, 0, "9", 0},
        {R"({"money":1.5,"iron":[3],"maxSpeed":9})", 0, 0, "9", 0},
        {R"({"money":4,"maxSpeed":1e40})", 4, 0, "8", 0},
        {R"({"money":4,"maxSpeed":79228162514264337593543950335})", 4, 0, "8", 0},
        {R"({"money":4,"maxSpeed":"9"})", 4, 0, "8", 0},
        {R"({"money":4,"maxSpeed":9,"RecycleData":5,"FactoryData":[],"Bridge":true})", 4, 0, "9", 0},
        {R"({"money":4,"maxSpeed":9,"Bridge":{"a":"x","b":7,"c":{},"d":2.5}})", 4, 0, "9", 1},
        {R"({"money":4,"maxSpeed":9,"RecycleData":{"MaxCapacity":null}})", 4, 0, "9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings::DeleteAll();
        Settings::SetString(NameManager::PreCarData, c.stored);
        engine::LogCapture log;
        const GameData& d = *DataManager::UpdateCarData();
        EXPECT_EQ(d.money, c.money);
        EXPECT_EQ(d.iron, c.iron);
        EXPECT_EQ(d.maxSpeed.ToString(), c.maxSpeed);
        // Speed is set from the top speed after repair, so the two agree even when maxSpeed itself
        // was replaced by its fresh value.
        EXPECT_EQ(d.speed, d.maxSpeed);
        ASSERT_TRUE(d.RecycleData && d.FactoryData && d.Bridge);
        EXPECT_EQ(*d.RecycleData, (RecycleData{100, 0}));
        EXPECT_EQ(d.Bridge->size(), c.bridges);
        EXPECT_EQ(KeptCopies(), std::vector<std::string>{c.stored});
        // The number of lines depends on the kind of damage, so only a minimum is checked.
        EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
        // The next save replaces the record but not the kept text.
        DataManager::UpdateCarData(DataManager::gameData);
        EXPECT_EQ(KeptCopies(), std::vector<std::string>{c.stored});
    }
}

// A fresh record's text with one part replaced, so each case breaks exactly one member.
std::string FreshWith(const std::string& from, const std::string& to) {
    std::string text = kFreshText;
    // Only the first match is replaced. RecycleData and FactoryData hold identical text, so the
    // cases extend their fragment into the next member's name: one ending in "F changes
    // RecycleData, and one ending in "B changes FactoryData.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Without this check a fragment that is not found would make replace throw, hiding the clearer
    // failure reported above.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Each case changes one place in the fresh text and reads back just the member concerned. Pairs of
// cases on either side of a limit fix where it lies, such as weight 6.5 against 6.51 or load count
// 370 against 371.
TEST_F(DataManagerTests, EveryMemberOutsideWhatTheGameCanReachTakesItsFreshValue) {
    using Read = std::function<std::string(const GameData&)>;
    const Read money = [](const GameData& d) { return std::to_string(d.money); };
    const Read iron = [](const GameData& d) { return std::to_string(d.iron); };
    const Read part = [](const GameData& d) { return std::to_string(d.part); };
    // Reads both speeds, so a refused top speed is also seen not to reach the current speed.
    const Read top = [](const GameData& d) { return d.maxSpeed.ToString() + "/" + d.speed.ToString(); };
    const Read weight = [](const GameData& d) { return d.weight.ToString(); };
    const Read load = [](const GameData& d) { return std::to_string(d.loadCarCount); };
    const Read recycle = [](const GameData& d) {
        return std::to_string(d.RecycleData->MaxCapacity) + "/" +
               std::to_string(d.RecycleData->CurrentCapacity);
    };
    const Read factory = [](const GameData& d) {
        return std::to_string(d.FactoryData->MaxCapacity) + "/" +
               std::to_string(d.FactoryData->CurrentCapacity);
    };
    // Names are cut to eight characters to keep a failure message short should the overlong name
    // get through. Bridge1 and Bridge2 have seven and are shown whole.
    const Read bridges = [](const GameData& d) {
        std::string text;
        for (const auto& [name, price] : *d.Bridge)
            text += name.substr(0, 8) + "=" + std::to_string(price) + ";";
        return text;
    };
    // One character more than the longest name accepted, so the bridge is dropped while its
    // neighbour stays.
    const std::string longName(DataManager::maxBridgeName + 1, 'n');
    struct Case {
        std::string from, to;
        Read read;
        std::string expected;
        // Cases marked false hold values at or inside the limits. They must load as written, with
        // no error logged and no copy kept.
        bool damaged = true;
    };
    // A capacity pair that contradicts itself is reset as a whole, so 101 out of 100 becomes
    // 100/0. A missing MaxCapacity is only filled in, so a CurrentCapacity of 7 is kept and gives
    // 100/7.
    const Case cases[] = {
        {R"("money":0)", R"("money":-5)", money, "0"},
        {R"("iron":0)", R"("iron":-1)", iron, "0"},
        {R"("part":0)", R"("part":-2147483648)", part, "0"},
        {R"("money":0)", R"("money":2147483647)", money, "2147483647", false},
        {R"("maxSpeed":8)", R"("maxSpeed":"9.5")", top, "8/8"},
        {R"("maxSpeed":8)", R"("maxSpeed":12345678901234567890123456789)", top, "8/8"},
        {R"("maxSpeed":8)", R"("maxSpeed":7.99)", top, "8/8"},
        {R"("maxSpeed":8)", R"("maxSpeed":12.5)", top, "8/8"},
        {R"("maxSpeed":8)", R"("maxSpeed":9.75)", top, "9.75/9.75", false},
        {R"("maxSpeed":8,)", "", top, "8/8"},
        {R"("weight":2.5)", R"("weight":-1)", weight, "2.5"},
        {R"("weight":2.5)", R"("weight":0)", weight, "2.5"},
        {R"("weight":2.5)", R"("weight":6.51)", weight, "2.5"},
        {R"("weight":2.5)", R"("weight":6.5)", weight, "6.5", false},
        {R"("loadCarCount":130)", R"("loadCarCount":-10)", load, "130"},
        {R"("loadCarCount":130)", R"("loadCarCount":371)", load, "130"},
        {R"("loadCarCount":130)", R"("loadCarCount":370)", load, "370", false},
        {R"("MaxCapacity":100,"CurrentCapacity":0},"F)", R"("MaxCapacity":100,"CurrentCapacity":101},"F)",
         recycle, "100/0"},
        {R"("MaxCapacity":100,"CurrentCapacity":0},"F)", R"("MaxCapacity":100,"CurrentCapacity":-1},"F)",
         recycle, "100/0"},
        {R"("MaxCapacity":100,"CurrentCapacity":0},"F)", R"("MaxCapacity":0,"CurrentCapacity":0},"F)",
         recycle, "100/0"},
        {R"("MaxCapacity":100,"CurrentCapacity":0},"F)", R"("CurrentCapacity":7},"F)", recycle, "100/7"},
        {R"("MaxCapacity":100,"CurrentCapacity":0},"B)", R"("MaxCapacity":-3,"CurrentCapacity":0},"B)",
         factory, "100/0"},
        {R"("MaxCapacity":100,"CurrentCapacity":0},"B)", R"("MaxCapacity":100,"CurrentCapacity":100},"B)",
         factory, "100/100", false},
        {R"("Bridge":{})", R"("Bridge":{"Bridge1":-1,"Bridge2":40})", bridges, "Bridge2=40;"},
        {R"("Bridge":{})", R"("Bridge":{")" + longName + R"(":5,"Bridge2":0})", bridges, "Bridge2=0;"},
        {R"("Bridge":{})", "\"Bridge\":7", bridges, ""},
    };
    for (const Case& c : cases) {
        const std::string stored = FreshWith(c.from, c.to);
        SCOPED_TRACE(stored.substr(0, 200));
        Settings::DeleteAll();
        Settings::SetString(NameManager::PreCarData, stored);
        engine::LogCapture log;
        const GameData& d = *DataManager::UpdateCarData();
        EXPECT_EQ(c.read(d), c.expected);
        EXPECT_EQ(KeptCopies().size(), c.damaged ? 1u : 0u);
        EXPECT_EQ(log.Count(engine::LogLevel::Error) > 0, c.damaged);
        // What loads is playable: the first save writes only values the game can reach.
        DataManager::UpdateCarData(DataManager::gameData);
        // Reading the saved text back must find nothing to repair. The temporary record lives
        // until the end of the whole expression, so it outlasts both the read and the call to
        // clean().
        EXPECT_TRUE(
            GameDataJson::Read(Settings::GetString(NameManager::PreCarData), *std::make_shared<GameData>())
                .clean());
    }
}

TEST_F(DataManagerTests, EachDistinctDamagedStoreIsKeptUnderItsOwnKey) {
    // The bridge name alone is maxRecordText characters long, so with the JSON around it the whole
    // text is over the limit.
    const std::string big =
        R"({"money":1,"Bridge":{")" + std::string(DataManager::maxRecordText, 'x') + R"(":1}})";
    for (const std::string& stored :
         {std::string("broken one"), std::string("broken two"), std::string("broken one"), big}) {
        Settings::SetString(NameManager::PreCarData, stored);
        DataManager::UpdateCarData();
        // The save overwrites the damaged text under the main key, so from here on only the kept
        // copy still holds it. "broken one" comes round twice but must be kept once.
        DataManager::UpdateCarData(DataManager::gameData);
    }
    // A number where the text should be is kept too, as the number it is.
    Settings::SetInt(NameManager::PreCarData, 77);
    ExpectFresh(*DataManager::UpdateCarData());
    std::vector<std::string> kept = KeptCopies();
    // Key order says nothing about text order, so the texts are sorted first. The big record comes
    // last because its opening brace sorts after the lower-case letters.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"77", "broken one", "broken two", big}));
    // The oversize record was refused whole.
    EXPECT_EQ(DataManager::gameData->money, 0);
}

TEST(GameDataTests, CountersStopAtTheThirtyTwoBitLimits) {
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t value, amount, expected;
    };
    // top - 1 + 5 would pass the maximum by 4, so the counter rests at top instead of wrapping,
    // and bottom + 1 - 5 rests at bottom in the same way. Zero is no floor here: 10 - 15 gives -5,
    // although a load would refuse a negative count.
    const Case cases[] = {
        {10, 5, 15},
        {10, -15, -5},
        {top - 1, 5, top},
        {top, top, top},
        {bottom + 1, -5, bottom},
        {bottom, bottom, bottom},
    };
    for (const Case& c : cases) {
        GameData d;
        d.money = d.iron = d.part = c.value;
        d.AddMoney(c.amount);
        d.AddIron(c.amount);
        d.AddPart(c.amount);
        EXPECT_EQ(d.money, c.expected) << c.value << " + " << c.amount;
        EXPECT_EQ(d.iron, c.expected);
        EXPECT_EQ(d.part, c.expected);
    }
}

TEST(GameDataTests, BridgeMapLookupsNameTheMissingBridge) {
    BridgeMap bridges;
    bridges["east"] = 300;
    // Indexing adds a name that is absent but changes one that is present, so 300 becomes 299 and
    // the map still has one entry. Lookup with at() throws for an absent name instead.
    bridges["east"] -= 1;
    EXPECT_EQ(bridges.at("east"), 299);
    EXPECT_EQ(bridges.size(), 1u);
    try {
        (void)bridges.at("west");
        FAIL() << "no bridge named west";
    } catch (const engine::MissingKey& e) {
        EXPECT_EQ(e.key(), "west");
    }
}
