#pragma once
// What the game tells the page around it.
#include <string>

namespace engine::web {

// The run is over: the page learns the exit code and, when a report file was written, reads it
// out to the console as one line "report: {...}" and titles the document "report ready".
void RunEnded(int exitCode, const std::string& reportFile);

// Hands the session record written so far to the page, which offers it for download (a file of
// the page's own virtual file system is nowhere the player can reach).
// At the end of a run it is offered; asked for in play it is downloaded at once.
void OfferRecord(const std::string& recordFile, bool atEnd = false);

} // namespace engine::web
