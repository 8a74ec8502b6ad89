/*
 * Turns the start of a session into a record's header and turns such a header back into the same
 * start. SessionStart writes the header; for a replay WithRecordedOptions gives the command line
 * to run with, StartFromRecord fills the store and the screen, SessionLevels picks the yards and
 * RecordedFrames hands the loop its times. The two directions share kPlayOptions and
 * kLevelFilePrefix, so a name written by one is understood by the other.
 */
#include "app/SessionRecord.h"

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/store/Settings.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>

namespace {

// The options of the command line that change what happens in play, by their record names.
struct PlayOption {
    const char* name;
    // A pointer to member lets one table serve both ways: SessionStart tests the flag,
    // WithRecordedOptions sets it.
    bool CommandLine::*flag;
};
// These names are stored in records: after a rename, a record holding the old name gets the
// unknown-option message and its flag is not set.
constexpr PlayOption kPlayOptions[] = {
    {"autoplay", &CommandLine::autoplay},
    {"dev", &CommandLine::dev},
    {"overview", &CommandLine::overview},
};

// A record's yards are files by this name ("levels/01-first-yard.json").
constexpr std::string_view kLevelFilePrefix = "levels/";

} // namespace

bool IsRecordedSession(const engine::InputScript& script) {
    return !script.frames.empty();
}

CommandLine WithRecordedOptions(const CommandLine& given, const engine::InputScript& record) {
    CommandLine cl = given;
    // A record without a seed counts as seed 0, the same default SessionStart writes when no
    // --seed was given.
    const std::uint64_t seed = record.seed.value_or(0);
    if (given.seed && *given.seed != seed)
        std::cerr << "scrapyard: the record was played with seed " << seed << ", which it keeps (not --seed "
                  << *given.seed << ")\n";
    cl.seed = seed;
    // Recorded options are added to the given ones; nothing here clears a flag the command line
    // has set.
    for (const std::string& name : record.options) {
        // "level=N": the yard the session began at.
        if (name.rfind("level=", 0) == 0) {
            const char* first = name.data() + 6;
            const char* last = name.data() + name.size();
            int level = 0;
            // The number must fill the rest of the word: "level=3" sets 3, while "level=",
            // "level=3x" and "level=0" fall through to the unknown-option message.
            if (auto [ptr, ec] = std::from_chars(first, last, level);
                ec == std::errc() && ptr == last && level >= 1 && level <= 100000) {
                cl.firstLevel = level;
                continue;
            }
        }
        bool known = false;
        for (const PlayOption& option : kPlayOptions)
            if (name == option.name) {
                cl.*option.flag = true;
                known = true;
            }
        if (!known)
            std::cerr << "scrapyard: the record names an option this game does not have: " << name << "\n";
    }
    return cl;
}

void StartFromRecord(const engine::InputScript& record) {
    // Comes before the Set calls below, so that they fill the store in memory.
    engine::Settings::UseMemory();
    for (const engine::InputScriptStored& stored : record.store) {
        if (stored.isInt)
            engine::Settings::SetInt(stored.key, stored.intValue);
        else
            engine::Settings::SetString(stored.key, stored.text);
    }
    // A record lacking either dimension leaves the screen as it is.
    if (record.screenWidth > 0 && record.screenHeight > 0)
        engine::Screen::SetSize(record.screenWidth, record.screenHeight);
}

engine::FrameTimes RecordedFrames(const engine::InputScript& record) {
    engine::FrameTimes frames;
    // A run stands for equal frames in a row: 0.02 s with a count of 3 is three frames of 0.02 s.
    for (const engine::InputScriptFrames& run : record.frames) frames.Add(run.seconds, run.count);
    return frames;
}

double RecordedSeconds(const engine::InputScript& record) {
    double seconds = 0.0;
    // As the frames add up: each clamped to the longest frame the game takes.
    for (const engine::InputScriptFrames& run : record.frames)
        seconds +=
            static_cast<double>(std::clamp(run.seconds, 0.0f, engine::Time::kMaximumDeltaTime)) * run.count;
    return seconds;
}

content::LevelLoad SessionLevels(const CommandLine& cl, const engine::InputScript& record,
                                 std::vector<content::LevelText>& texts) {
    // Left empty on return, this tells SessionStart that there are no yard texts to record.
    texts.clear();
    // Files under other names are skipped. The prefix is cut off here and put back by
    // SessionStart, so recording a replay does not double it.
    for (const engine::InputScriptFile& file : record.files)
        if (file.name.starts_with(kLevelFilePrefix))
            texts.push_back({file.name.substr(kLevelFilePrefix.size()), file.text});
    if (!texts.empty()) {
        if (!cl.levelsDir.empty())
            std::cerr
                << "scrapyard: the record carries the yards it was played on, which it plays (not --levels "
                << cl.levelsDir << ")\n";
        return content::ParseLevels(texts);
    }
    if (cl.levelsDir.empty()) return content::ReadLevelFolder(content::DefaultLevelFolder());
    if (std::string error = content::ReadLevelTexts(cl.levelsDir, texts); !error.empty())
        return {{}, std::move(error)};
    // Parsed before the names are shortened below, so ParseLevels still gets them as they were
    // read.
    content::LevelLoad load = content::ParseLevels(texts);
    // Recorded by their names alone: where the folder was says nothing on the machine that replays.
    for (content::LevelText& text : texts) text.file = std::filesystem::path(text.file).filename().string();
    return load;
}

engine::InputScript SessionStart(const CommandLine& cl, const std::vector<content::LevelText>& levelTexts) {
    engine::InputScript start;
    start.seed = cl.seed.value_or(0);
    for (const PlayOption& option : kPlayOptions)
        if (cl.*option.flag) start.options.emplace_back(option.name);
    // Yard 1 is left out of the record; any other start is written in the form WithRecordedOptions
    // parses, such as "level=4".
    if (cl.firstLevel != 1) start.options.push_back("level=" + std::to_string(cl.firstLevel));
    start.screenWidth = engine::Screen::width();
    start.screenHeight = engine::Screen::height();
    for (const engine::Settings::Entry& entry : engine::Settings::Entries())
        start.store.push_back(
            {entry.key, entry.kind == engine::Settings::Kind::Int, entry.intValue, entry.text});
    for (const content::LevelText& level : levelTexts)
        start.files.push_back({std::string(kLevelFilePrefix) + level.file, level.text});
    return start;
}
