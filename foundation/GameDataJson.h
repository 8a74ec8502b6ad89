#pragma once
// The stored text of the game record: compact JSON, members in record order, every number as its
// own digits both ways, so a decimal never passes through a binary float.
#include "foundation/GameData.h"

#include <string>
#include <string_view>
#include <vector>

class GameDataJson {
public:
    struct ReadResult {
        // The text was one well-formed JSON object; otherwise nothing was taken from it.
        bool wellFormed = false;
        // One line per member that was present but could not be taken (wrong kind, out of range).
        std::vector<std::string> problems;
        // Stored members the text lacks ("maxSpeed", "RecycleData.CurrentCapacity"); the derived
        // members are never missed.
        std::vector<std::string> missing;
        bool clean() const { return wellFormed && problems.empty() && missing.empty(); }
    };

    // Replaces `out` with the record's text; `out`'s capacity is reused.
    static void Write(const GameData& data, std::string& out);
    static std::string Write(const GameData& data) {
        std::string out;
        Write(data, out);
        return out;
    }
    // Members found in `text` overwrite those of `into`; members it lacks are left alone. Never
    // throws for any text.
    static ReadResult Read(std::string_view text, GameData& into);
};
