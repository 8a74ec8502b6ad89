#pragma once
// Recording a session (--record FILE) and playing a recorded one back (--input FILE): the record
// says how the session began (seed, options, screen, the stored progress) and then every frame's
// time and every input event, so a replay plays the same frames with the same input from the same
// start and ends with the same report.
#include "app/CommandLine.h"
#include "content/LevelFile.h"
#include "platform/core/FrameTimes.h"
#include "platform/input/InputScript.h"

#include <functional>
#include <string>
#include <vector>

// How the record written so far reaches the player who asks for it from the settings fold-out:
// the executable sets it (the browser page offers a download); unset, the file's place is said.
inline std::function<void(const std::string& recordFile)> offerRecord;

// A script that carries frame times is a recorded session.
bool IsRecordedSession(const engine::InputScript& script);

// The options a replay runs with: the command line's, with the record's seed and the options it
// recorded. The record's seed wins over --seed, which is said on stderr when they differ.
CommandLine WithRecordedOptions(const CommandLine& given, const engine::InputScript& record);

// Puts the recorded start in place before the scene is built: the stored progress in a store in
// memory (a replay never touches the player's own progress) and the screen's size.
void StartFromRecord(const engine::InputScript& record);

// The recorded frame times, for the loop, and their sum.
engine::FrameTimes RecordedFrames(const engine::InputScript& record);
double RecordedSeconds(const engine::InputScript& record);

// The yards a session plays: those a record carries (a session on yards of its own, --levels DIR,
// carries them whole, so its replay plays them wherever it is played), else those of --levels DIR,
// else the game's own. `texts` gets the texts played when they are not the game's own.
content::LevelLoad SessionLevels(const CommandLine& cl, const engine::InputScript& record,
                                 std::vector<content::LevelText>& texts);

// How this session begins, as a record's header: seed, the options that change play, the screen,
// every stored value and the yards' texts when they are not the game's own. Taken once the store
// is open and before the scene is built.
engine::InputScript SessionStart(const CommandLine& cl, const std::vector<content::LevelText>& levelTexts);
