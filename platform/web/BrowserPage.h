#pragma once
// What the game tells the page around it.
#include <string>

namespace engine::web {

// The run is over: the page learns the exit code and, when a report file was written, reads it
// out to the console as one line "report: {...}" and titles the document "report ready".
void RunEnded(int exitCode, const std::string& reportFile);

} // namespace engine::web
