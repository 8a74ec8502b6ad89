// Yards made from their number: every one passes the level loader's checks, the same number makes
// the same yard, the plans take turns, and the yards grow harder and richer as the numbers rise.
#include "content/MadeYards.h"
#include "content/LevelFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

using content::YardLayout;

// The text without its name and note, which always differ: what is left is the yard itself.
std::string Body(const std::string& text) {
    std::string body;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.find("\"name\": \"Level") == std::string::npos &&
            line.find("\"note\"") == std::string::npos && line.find("\"zone\"") == std::string::npos)
            body += line + "\n";
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return body;
}

struct Totals {
    int cars = 0;
    double coin = 0, crushing = 0;
};

Totals Sum(const content::LevelData& l) {
    Totals t;
    for (const auto& g : l.cars) {
        t.cars += g.count;
        t.coin += static_cast<double>(g.coinCount) * g.count;
        t.crushing += static_cast<double>(g.maxAmount) * g.count;
    }
    t.coin /= t.cars;
    t.crushing /= t.cars;
    return t;
}

} // namespace

TEST(MadeYards, YardsSixToThirtyAllPassTheLoadersChecksAndAllDiffer) {
    std::set<std::string> bodies;
    std::map<YardLayout, int> plans;
    for (int n = 6; n <= 30; ++n) {
        SCOPED_TRACE("yard " + std::to_string(n));
        const content::MadeYard made = content::MakeYard(n);
        ASSERT_TRUE(made.load.ok()) << made.load.error;
        ASSERT_EQ(made.load.levels.size(), 1u);
        EXPECT_EQ(made.draw, 0) << "the plan drew a yard the checks refused";
        const content::LevelData& l = *made.load.levels.front();
        EXPECT_EQ(l.name, "Level" + std::to_string(n));
        EXPECT_TRUE(bodies.insert(Body(made.text)).second) << "the same yard as an earlier one";
        ++plans[made.layout];
        // Each plan brings what makes it that plan.
        switch (made.layout) {
        case YardLayout::Island:
            EXPECT_EQ(l.ferries.size(), 1u);
            break;
        case YardLayout::TwoBridges:
            EXPECT_EQ(l.bridges.size(), 2u);
            EXPECT_GT(l.bridges[1].price, 0);
            break;
        case YardLayout::Switchback:
            EXPECT_GE(std::count_if(l.fences.begin(), l.fences.end(),
                                    [](const content::LevelFence& f) { return f.name.starts_with("Turn"); }),
                      2);
            break;
        case YardLayout::Ring:
            EXPECT_TRUE(std::any_of(l.fences.begin(), l.fences.end(),
                                    [](const content::LevelFence& f) { return f.closed; }));
            break;
        case YardLayout::Lanes:
            break;
        }
        if (n > 6) {
            EXPECT_NE(made.layout, content::MadeYardLayout(n - 1)) << "the same plan twice in a row";
        }
        // The first bridge costs less than the ground before it pays, leaving money for upgrades.
        EXPECT_LT(l.bridges.front().price, made.earnings.nearSide);
    }
    for (int p = 0; p < content::kYardLayouts; ++p)
        EXPECT_GE(plans[static_cast<YardLayout>(p)], 4)
            << content::YardLayoutName(static_cast<YardLayout>(p));
}

TEST(MadeYards, TheSameNumberMakesTheSameYard) {
    for (int n : {6, 17, 250}) {
        const content::MadeYard a = content::MakeYard(n), b = content::MakeYard(n);
        EXPECT_EQ(a.text, b.text) << n;
        EXPECT_EQ(a.layout, b.layout);
    }
    EXPECT_NE(content::MakeYard(8).text, content::MakeYard(13).text);
}

TEST(MadeYards, LaterYardsHaveMoreHeavierAndDearerCars) {
    // Averaged over a round of the five plans, so that no one plan's make-up decides.
    auto round = [](int from) {
        Totals t;
        for (int n = from; n < from + content::kYardLayouts; ++n) {
            const Totals y = Sum(*content::MakeYard(n).load.levels.front());
            t.cars += y.cars;
            t.coin += y.coin;
            t.crushing += y.crushing;
        }
        return t;
    };
    const Totals early = round(6), middle = round(16), late = round(31);
    EXPECT_LT(early.cars, middle.cars);
    EXPECT_LT(middle.cars, late.cars);
    EXPECT_LT(early.coin, middle.coin);
    EXPECT_LT(middle.coin, late.coin);
    EXPECT_LT(early.crushing, middle.crushing);
    EXPECT_LT(middle.crushing, late.crushing);
}

TEST(MadeYards, FarNumbersStillMakeGoodYards) {
    // The curve levels out within the loader's limits however far a player gets.
    for (int n : {1, 5, 99, 100, 1000, 12345, 100000}) {
        const content::MadeYard made = content::MakeYard(n);
        EXPECT_TRUE(made.load.ok()) << n << ": " << made.load.error;
    }
}

TEST(MadeYards, YardDataTakesTheFilesFirstThenMakes) {
    const content::LevelSet& files = content::DefaultLevels().levels;
    ASSERT_FALSE(files.empty()) << content::DefaultLevels().error;
    const int count = static_cast<int>(files.size());
    EXPECT_EQ(content::YardData(files, 1), files.front());
    EXPECT_EQ(content::YardData(files, count), files.back());
    const auto made = content::YardData(files, count + 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "Level" + std::to_string(count + 1));
    EXPECT_EQ(content::YardData(files, 0), nullptr);
}
