/*
 * Works out the data directory anew on each call, an explicitly set path winning over the
 * environment; it only builds the path.
 */
#include "platform/core/Application.h"

#include <cstdlib>

namespace engine {

std::filesystem::path Application::DefaultDataPath() {
    // A variable set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "scrapyard";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "scrapyard";
    return std::filesystem::current_path() / "scrapyard-data";
}

std::filesystem::path Application::persistentDataPath() {
    return dataPath_.empty() ? DefaultDataPath() : dataPath_;
}

} // namespace engine
