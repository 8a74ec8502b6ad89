#pragma once
// The product's name and where it keeps its data.
#include <filesystem>
#include <string>

namespace engine {

class Application {
public:
    static constexpr const char* productName = "Scrapyard";

    // Where progress is kept: set by --data-dir, else $XDG_DATA_HOME/scrapyard, else
    // ~/.local/share/scrapyard. Not created until something writes there.
    static std::filesystem::path persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path) { dataPath_ = std::move(path); }
    static std::filesystem::path DefaultDataPath();

    // Asks the running loop to stop after the current frame.
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void ClearQuit() { quitRequested_ = false; }
    // Set by the windowed loop; headless runs are not.
    static bool isWindowed() { return windowed_; }
    static void SetWindowed(bool windowed) { windowed_ = windowed; }

private:
    static inline std::filesystem::path dataPath_;
    static inline bool quitRequested_ = false;
    static inline bool windowed_ = false;
};

} // namespace engine
