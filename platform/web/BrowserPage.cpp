/*
 * Passes the run's result and its session record to optional handlers on Module, reading each file
 * whole at the call and keeping nothing between calls.
 */
#include "platform/web/BrowserPage.h"

#include <emscripten.h>

#include <fstream>
#include <sstream>

// clang-format off
EM_JS(void, scrapyard_run_ended, (int code, const char* report, int hasReport), {
    if (hasReport) console.log('report: ' + UTF8ToString(report));
    if (Module['onRunEnded']) Module['onRunEnded'](code);
    if (hasReport) document.title = 'report ready';
});

// The bytes go out as a Blob, so the page needs no access to the file system; `!!` turns the int
// back into a boolean.
EM_JS(void, scrapyard_offer_record, (const char* path, int atEnd), {
    const bytes = FS.readFile(UTF8ToString(path));
    if (Module['onRecord']) Module['onRecord'](new Blob([bytes], {type: 'text/plain'}), !!atEnd);
});
// clang-format on

namespace engine::web {

void OfferRecord(const std::string& recordFile, bool atEnd) {
    if (!recordFile.empty()) scrapyard_offer_record(recordFile.c_str(), atEnd ? 1 : 0);
}

void RunEnded(int exitCode, const std::string& reportFile) {
    std::string json;
    if (!reportFile.empty()) {
        std::ifstream in(reportFile);
        std::ostringstream text;
        // A report that cannot be opened adds nothing here, so json stays empty and the page gets
        // the exit code alone.
        text << in.rdbuf();
        json = text.str();
        while (!json.empty() && (json.back() == '\n' || json.back() == '\r')) json.pop_back();
    }
    scrapyard_run_ended(exitCode, json.c_str(), json.empty() ? 0 : 1);
}

} // namespace engine::web
