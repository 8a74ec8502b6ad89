#pragma once
// The yards after the hand-made ones, made from their number alone. A made yard is written as the
// text of a level file and read back through the same loader and checks as a file from the level
// folder, so it is reachable and winnable by the same rules, and `scrapyard levels write` can hand
// the very same text to a player to edit. Everything in the making is whole-number arithmetic on
// a random sequence of the game's own seeded by the number: the same yard on every machine and in
// the browser. docs/LEVELS.md describes the layouts and the curve of money and weight.
#include "content/LevelFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace content {

// The plans a made yard is drawn from, varied by the number.
enum class YardLayout { Lanes, Switchback, Island, TwoBridges, Ring };
inline constexpr int kYardLayouts = 5;
const char* YardLayoutName(YardLayout layout);

// Which plan yard `number` is drawn from: each plan once in every five yards, never the same twice
// in a row.
YardLayout MadeYardLayout(int number);

// What a player who crushes every car of a yard is expected to earn there, in coins: the figure
// its bridge prices follow.
struct YardEarnings {
    // This side of the first bridge (rafts included), between the bridges, beyond the last one.
    std::int64_t nearSide = 0, middle = 0, farSide = 0;
    std::int64_t total() const { return nearSide + middle + farSide; }
};

struct MadeYard {
    // The level file's text, as `levels write` writes it.
    std::string text;
    // The text read and checked; holds one level when good.
    LevelLoad load;
    YardLayout layout = YardLayout::Lanes;
    YardEarnings earnings;
    // Which draw from the number passed the checks: 0 but for a yard the plans did not foresee.
    int draw = 0;
};

// Makes yard `number` (1 and up; the hand-made yards take the first numbers, but any number makes
// a yard). The file name in messages is "made yard N".
MadeYard MakeYard(int number);
// The name yard `number` takes when made.
std::string MadeYardName(int number);

// The same yard made a piece a call, so that the game can make the next yard over several frames:
// the drawing and writing, then the loader's checks a piece at a time (LevelCheck, `cells` cells of
// its flood a call). Continue says when the yard is made; made() is then what MakeYard gives.
class YardMaking {
public:
    explicit YardMaking(int number);
    ~YardMaking();
    YardMaking(const YardMaking&) = delete;
    YardMaking& operator=(const YardMaking&) = delete;
    bool Continue(int cells);
    const MadeYard& made() const { return made_; }

private:
    int number_;
    MadeYard made_;
    std::unique_ptr<LevelCheck> check_;
    bool done_ = false;
};

// Yard `number` of a game played from `files`: the file's when there are that many, else the yard
// made from the number; nullptr (with the reason logged as an error) when it cannot be had.
std::shared_ptr<const LevelData> YardData(const LevelSet& files, int number);

} // namespace content
