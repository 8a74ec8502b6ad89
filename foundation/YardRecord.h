#pragma once
// What the player has reached beyond one run's level count: the furthest yard reached and, for
// every yard won, the best time and the most coins earned in it. Kept under a key of its own
// ("yards"), beside the game record, whose form stays as it is. A stored text that cannot be read
// counts as nothing reached yet; it is replaced at the next win.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct YardBest {
    // Seconds from the yard's arrival to its win.
    double seconds = 0;
    // Coins earned while it was played.
    std::int64_t coins = 0;
};

struct YardResult {
    YardBest run;
    // The yard's bests with this run folded in.
    YardBest best;
    bool fasterThanBefore = false;
    bool richerThanBefore = false;
    // The yard had not been won before.
    bool first = false;
};

class YardRecord {
public:
    static inline const std::string key = "yards";

    // The furthest yard reached (won or arrived at through winning the one before), 1 when none.
    static int Furthest();
    // The yards won, by number, with their bests.
    static std::map<int, YardBest> Won();
    // Counts yard `number` as won with `run`, raising the furthest yard to the next one, and stores.
    static YardResult Win(int number, YardBest run);

    // The stored text and back; what cannot be read is left out.
    struct State {
        int furthest = 1;
        std::map<int, YardBest> won;
    };
    static State Parse(std::string_view text);
    static std::string Format(const State& state);
};

// "2:41", "1:02:05"
std::string ClockText(double seconds);
