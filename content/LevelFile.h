#pragma once
// Level files: one JSON file a yard, played in the order of their file names. Reading the folder
// is the only place that touches the disk; a build without files (the browser's packaged folder)
// hands the same texts to ParseLevels. Everything is checked before anything is built: a bad file
// is refused whole, with a message naming the file and the line or member and what is wrong.
#include "content/LevelData.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class WalkMap;

namespace content {

struct LevelText {
    std::string file;
    std::string text;
};

struct LevelLoad {
    LevelSet levels;
    // Empty when every file was good.
    std::string error;
    bool ok() const { return error.empty(); }
};

// A level file larger than this, or nested deeper, is refused: the yards are a few kilobytes and a
// handful of levels deep, so anything far past that is the wrong file.
inline constexpr std::size_t kMaxLevelFileBytes = 1024 * 1024;
inline constexpr unsigned kMaxLevelDepth = 32;

// Every "*.json" file directly in `dir`, sorted by file name.
LevelLoad ReadLevelFolder(const std::filesystem::path& dir);
// The texts of those files, unchecked (a recorded session carries them); an error when the folder
// or one of its files cannot be read.
std::string ReadLevelTexts(const std::filesystem::path& dir, std::vector<LevelText>& texts);
// Parses and checks the texts as one set of levels, in the order given.
LevelLoad ParseLevels(const std::vector<LevelText>& texts);

// One text parsed and checked as ParseLevels checks it, a piece a call, for a yard made while the
// game runs: reading it, laying out its walk map, then the flood that proves its route, at most
// `cells` cells a call. Continue says when it is done; load() then holds the level or the reason
// it was refused.
class LevelCheck {
public:
    explicit LevelCheck(LevelText text);
    ~LevelCheck();
    LevelCheck(const LevelCheck&) = delete;
    LevelCheck& operator=(const LevelCheck&) = delete;
    bool Continue(int cells);
    const LevelLoad& load() const { return load_; }

private:
    enum class Stage { Read, Fill, Flood, Done };
    LevelText text_;
    Stage stage_ = Stage::Read;
    std::shared_ptr<LevelData> level_;
    std::vector<std::string> machinePaths_;
    std::unique_ptr<WalkMap> map_;
    LevelLoad load_;
};

// Where the game looks for its levels when none are named, first match wins: in the browser the
// preloaded "/content/levels"; "levels" next to the executable (a packaged game),
// "../share/scrapyard/levels" from it (an installed one), and content/levels in the source tree
// it was built from.
std::vector<std::filesystem::path> LevelFolderCandidates();
// The first candidate that exists (the source tree's folder when none does).
std::filesystem::path DefaultLevelFolder();
// The default folder's levels, read once per run.
const LevelLoad& DefaultLevels();

// How near the loader's middle may come to a wall or building, in world units.
inline constexpr float kLoaderClearance = 1.2f;
// Lays the yard's drivable ground out on `map`, leaving fence `skipFence` out (-1: none).
void FillWalkMap(const LevelData& level, WalkMap& map, int skipFence = -1);

// Where each car of a group stands, in the level's frame; the group's index salts its scatter.
std::vector<LevelCarGroup::Spot> CarSpots(const LevelCarGroup& group, int groupIndex);

} // namespace content
