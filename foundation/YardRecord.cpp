/*
 * Keeps the yard record as one JSON text in the settings and holds nothing in memory between
 * calls. Furthest and Won parse that text afresh each time; Win parses it, folds the new run in
 * and writes the whole text back. Parse drops what it cannot accept one entry at a time, so a bad
 * entry costs only itself, and it is gone from the stored text after the next Win. Win keeps its
 * run within the limits Parse checks, so that a time or coin sum it stores is accepted on the next
 * load.
 */
#include "foundation/YardRecord.h"

#include "platform/store/Settings.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// No yard number, time or sum of coins a real game reaches comes near these.
constexpr int kMostYards = 1000000;
// An exclusive limit: a stored time must stay below it, which is why Win clamps to one second
// less.
constexpr double kLongestSeconds = 1e8;
constexpr std::int64_t kMostCoins = std::int64_t{1} << 50;
// A thousand yards won take about 40 KB.
constexpr std::size_t kLargestText = std::size_t{1} << 20;

YardRecord::State Load() {
    return YardRecord::Parse(engine::Settings::GetString(YardRecord::key, ""));
}
} // namespace

YardRecord::State YardRecord::Parse(std::string_view text) {
    State state;
    // Anything far larger than a real list is not ours. Parsing iteratively keeps a
    // deeply nested text from running the stack out.
    if (text.size() > kLargestText) return state;
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return state;
    // Read through a const view: its iterators compare without C++20's reversed-operator ambiguity.
    const rapidjson::Value& root = doc;
    // A missing or non-integer value leaves the default of 1, while an integer out of range is
    // pulled into it: 0 becomes 1.
    if (auto f = root.FindMember("furthest"); f != root.MemberEnd() && f->value.IsInt())
        state.furthest = std::clamp(f->value.GetInt(), 1, kMostYards);
    const auto won = root.FindMember("won");
    if (won == root.MemberEnd() || !won->value.IsArray()) return state;
    for (const auto& entry : won->value.GetArray()) {
        if (!entry.IsObject()) continue;
        const auto yard = entry.FindMember("yard"), seconds = entry.FindMember("seconds"),
                   coins = entry.FindMember("coins");
        if (yard == entry.MemberEnd() || seconds == entry.MemberEnd() || coins == entry.MemberEnd()) continue;
        if (!yard->value.IsInt() || !seconds->value.IsNumber() || !coins->value.IsInt64()) continue;
        const int n = yard->value.GetInt();
        const double s = seconds->value.GetDouble();
        const std::int64_t c = coins->value.GetInt64();
        // An entry out of range is skipped whole rather than clamped, so no altered time or sum
        // can stand as a best.
        if (n < 1 || n > kMostYards || !(s >= 0 && s < kLongestSeconds) || c < 0 || c > kMostCoins) continue;
        // When a yard is listed twice, the later entry replaces the earlier.
        state.won[n] = {s, c};
        // The furthest yard never lags behind the wins: a stored furthest of 3 beside a won yard 7
        // gives 8.
        state.furthest = std::max(state.furthest, std::min(n + 1, kMostYards));
    }
    return state;
}

std::string YardRecord::Format(const State& state) {
    std::string out = "{\"furthest\":" + std::to_string(state.furthest) + ",\"won\":[";
    bool first = true;
    for (const auto& [n, best] : state.won) {
        char seconds[32];
        // Times are kept to a tenth of a second: 161.26 is read back as 161.3, and later runs are
        // compared with that.
        std::snprintf(seconds, sizeof seconds, "%.1f", best.seconds);
        out += std::string(first ? "" : ",") + "{\"yard\":" + std::to_string(n) + ",\"seconds\":" + seconds +
               ",\"coins\":" + std::to_string(best.coins) + "}";
        first = false;
    }
    return out + "]}";
}

int YardRecord::Furthest() {
    return Load().furthest;
}

std::map<int, YardBest> YardRecord::Won() {
    return Load().won;
}

YardResult YardRecord::Win(int number, YardBest run) {
    State state = Load();
    YardResult result;
    run.seconds = std::clamp(run.seconds, 0.0, kLongestSeconds - 1);
    run.coins = std::clamp<std::int64_t>(run.coins, 0, kMostCoins);
    result.run = run;
    const auto before = state.won.find(number);
    result.first = before == state.won.end();
    YardBest best = run;
    if (!result.first) {
        // Time and coins are judged apart, and a tie beats neither. With bests of 100 s and 50
        // coins, a run of 90 s and 40 coins is faster but not richer, and the bests become 90 s
        // and 50 coins. On a first win both flags stay false.
        result.fasterThanBefore = run.seconds < before->second.seconds;
        result.richerThanBefore = run.coins > before->second.coins;
        best.seconds = std::min(run.seconds, before->second.seconds);
        best.coins = std::max(run.coins, before->second.coins);
    }
    result.best = best;
    state.won[number] = best;
    state.furthest = std::max(state.furthest, std::min(number + 1, kMostYards));
    engine::Settings::SetString(key, Format(state));
    return result;
}

std::string ClockText(double seconds) {
    // Rounded before it is split, so that 59.6 carries over to "1:00" instead of showing sixty
    // seconds. Negative times show as "0:00".
    const long long whole = std::llround(std::max(seconds, 0.0));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}
