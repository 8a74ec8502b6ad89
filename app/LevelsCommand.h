#pragma once
// `scrapyard levels write DIR [--count N]`: the game's yards as level files a player can edit and
// play back with `--levels DIR` (docs/LEVELS.md).
#include <ostream>
#include <string>
#include <vector>

// Runs the command on `args` (the words after "levels"); returns the exit code: 0, or 2 for bad
// words or a folder that cannot be written, said on `err`.
int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
