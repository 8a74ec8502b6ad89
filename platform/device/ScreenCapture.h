#pragma once
// Screenshots asked for by game code and fulfilled by the renderer at the end of the frame they
// were asked in. Headless runs have no renderer, so their requests simply pile up until taken.
#include <filesystem>
#include <vector>

namespace engine {

class ScreenCapture {
public:
    // Asks for the next drawn frame to be written to `path` as a PNG.
    static void Request(std::filesystem::path path);
    // Every request since the last call, oldest first; the queue is empty afterwards.
    static std::vector<std::filesystem::path> TakePending();
    static bool HasPending() { return !pending_.empty(); }

private:
    static inline std::vector<std::filesystem::path> pending_;
};

} // namespace engine
