#pragma once
// The executable's options. Parsing never throws: a bad option yields a message and exit code 2.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    bool autoplay = false;
    // Builds the developer tools and key demos into the scene.
    bool dev = false;
    bool keepLog = false;
    double seconds = -1.0;
    std::int64_t frames = -1;
    double fps = 60.0;
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    std::string inputFile;
    // The session's input is written here as a record that --input plays back.
    std::string recordFile;
    // A recorded session in a window is shown at this many times real speed.
    double replaySpeed = 1.0;
    std::string reportFile;
    std::string screenshotFile;
    // Multisampled drawing: "auto" (on with a GPU, off on software GL), "on" or "off".
    std::string msaa = "auto";
    // A folder of level files to play instead of the game's own.
    std::string levelsDir;
    // The camera looks over the whole yard instead of following the loader.
    bool overview = false;
    // The yard the run begins at.
    int firstLevel = 1;
    bool demo = false;
    // Set when the first word is "settings": the rest goes to the settings command.
    bool settingsCommand = false;
    std::vector<std::string> settingsArgs;
    // Set when the first word is "levels": the rest goes to the levels command.
    bool levelsCommand = false;
    std::vector<std::string> levelsArgs;

    bool help = false;
    std::string error; // non-empty: the options were bad
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
// With no display the game plays a short headless autoplay instead. Unless a data folder was
// chosen, it plays on `scratchDir`, so a demo never touches the player's saved progress. Returns
// a message for the player, or an error (in `cl.error`) when the options need a window.
std::string FallBackToDemo(CommandLine& cl, const std::string& scratchDir);
std::string UsageText();
// At most the start of a word the user gave, for messages, so a runaway argument cannot flood the
// terminal.
std::string Excerpt(const std::string& word);
