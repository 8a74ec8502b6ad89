#pragma once
// The folder order of the house, read from the tree's #include lines: a folder includes only itself
// and the folders below it. The order is the one written in the README's layout section.
#include <filesystem>
#include <string>
#include <vector>

namespace tree {

// Bottom first. platform/ is one floor, whatever its own folders include among themselves.
inline const std::vector<std::string> kFloors = {"platform", "foundation", "vehicle", "economy",
                                                 "ui",       "devtools",   "content", "app"};
// Folders that stand beside the house and may include any of it: they are never included by it.
inline const std::vector<std::string> kOutside = {"tests", "bench", "fuzz", "tools", "docs", "cmake"};

struct SourceFile {
    std::string path; // relative to the source root, with forward slashes
    std::string text;
};

// One complaint a line, naming the file and line: an include of a folder above, an include of a
// folder outside the house, a folder with sources that has no floor, and every circle between folders.
std::vector<std::string> CheckIncludes(const std::vector<SourceFile>& files,
                                       const std::vector<std::string>& floors = kFloors);

// Every C++ source and header under the source root, outside the build folders and hidden folders.
std::vector<SourceFile> ReadTree(const std::filesystem::path& root);

} // namespace tree
