#pragma once
// `scrapyard settings list|get KEY|set KEY TEXT|set-int KEY N|delete KEY|reset [--data-dir DIR]`:
// the settings store by hand, the same file the game reads and writes.
#include <ostream>
#include <string>
#include <vector>

// `args` are the words after "settings". Returns the exit code: 0 done, 1 a missing key or a store
// that cannot be used, 2 bad input (the usage goes to `err`).
int RunSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
