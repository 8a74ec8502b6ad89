/*
 * Checks the folder order by treating the tree's quoted includes as edges between top-level
 * folders. ReadTree loads the sources, FolderIncludes turns their lines into edges, and
 * CheckIncludes compares each edge with the floors before Circles looks for loops among them.
 * Complaints come out in that order: unplaced folders, then single includes, then circles. The
 * order of the given files decides which place is named for an edge, which is why ReadTree sorts
 * them.
 */
#include "tests/tree/IncludeOrder.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

namespace tree {

namespace {

// "ui/Panel.h" gives "ui"; a path without a slash gives an empty string, which callers treat as no
// folder.
std::string TopFolder(const std::string& path) {
    const auto slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

struct Include {
    std::string from;  // folder of the including file
    std::string to;    // folder of the included header
    std::string where; // "file:line"
    std::string header;
};

// The header of a line `#include "header"` (spaces allowed round the `#`), or nothing. Read by hand:
// gcc's std::regex trips its own uninitialised-use warning under the sanitizers.
std::optional<std::string> QuotedInclude(const std::string& text) {
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos || text[at] != '#') return std::nullopt;
    at = text.find_first_not_of(" \t", at + 1);
    static constexpr std::string_view keyword = "include";
    if (at == std::string::npos || text.compare(at, keyword.size(), keyword) != 0) return std::nullopt;
    at = text.find_first_not_of(" \t", at + keyword.size());
    // Angle brackets stop here, and so does `#include_next`, whose next character after the
    // keyword is an underscore. `#include"a.h"` passes, as no space is required.
    if (at == std::string::npos || text[at] != '"') return std::nullopt;
    const std::size_t end = text.find('"', at + 1);
    if (end == std::string::npos) return std::nullopt;
    return text.substr(at + 1, end - at - 1);
}

// The quoted includes whose first path part is a folder of the tree; the rest (a header beside the
// file, a library's own header in quotes) are no folder's business.
std::vector<Include> FolderIncludes(const std::vector<SourceFile>& files,
                                    const std::set<std::string>& folders) {
    std::vector<Include> found;
    for (const SourceFile& file : files) {
        std::istringstream in(file.text);
        std::string text;
        // Counts lines from 1, as editors do. Conditions are not evaluated, so an include inside
        // an #if counts whichever way it would go.
        for (int number = 1; std::getline(in, text); ++number) {
            const std::optional<std::string> quoted = QuotedInclude(text);
            if (!quoted || quoted->empty()) continue;
            const std::string& header = *quoted;
            const std::string to = TopFolder(header);
            if (!folders.count(to)) continue;
            found.push_back({TopFolder(file.path), to, file.path + ":" + std::to_string(number), header});
        }
    }
    return found;
}

// The groups of folders that reach each other round a loop (Tarjan's strongly connected parts).
std::vector<std::vector<std::string>> Circles(const std::map<std::string, std::set<std::string>>& edges) {
    // `index` is the order of first visit; `low` is the smallest index known to be reachable among
    // folders still on the stack.
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> circles;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        // A folder that includes no other has no entry in `edges`.
        if (auto it = edges.find(v); it != edges.end())
            for (const std::string& w : it->second) {
                if (!index.count(w)) {
                    visit(w);
                    // Whatever `w` can reach, `v` can reach through it.
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.count(w)) {
                    // Only a folder still on the stack can share a group with `v`; one already
                    // popped belongs to a finished group and must not lower `low`.
                    low[v] = std::min(low[v], index[w]);
                }
            }
        // Only the first visited folder of a group pops it. With foundation (0) and vehicle (1)
        // including each other, the edge back sets vehicle's low to 0, so vehicle returns here and
        // foundation pops both.
        if (low[v] != index[v]) return;
        std::vector<std::string> group;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            group.push_back(w);
        } while (w != v);
        // A folder alone is no circle; includes within one folder are dropped before the edges are
        // built.
        if (group.size() > 1) {
            // Sorted so that the complaint does not depend on where the visit began.
            std::sort(group.begin(), group.end());
            circles.push_back(group);
        }
    };
    for (const auto& [v, out] : edges)
        if (!index.count(v)) visit(v);
    return circles;
}

} // namespace

std::vector<std::string> CheckIncludes(const std::vector<SourceFile>& files,
                                       const std::vector<std::string>& floors) {
    std::vector<std::string> complaints;
    std::set<std::string> folders(floors.begin(), floors.end());
    folders.insert(kOutside.begin(), kOutside.end());
    std::set<std::string> unplaced;
    for (const SourceFile& file : files) {
        const std::string folder = TopFolder(file.path);
        // Files directly in the root have no folder and are not judged.
        if (folder.empty() || folders.count(folder)) continue;
        if (unplaced.insert(folder).second)
            complaints.push_back(file.path + ": " + folder + "/ has no place in the folder order");
    }
    // Unplaced folders join the known ones so that includes to and from them still become edges
    // and can show up in a circle.
    folders.insert(unplaced.begin(), unplaced.end());

    // A folder missing from `floors` would get floors.size(), above every real floor, so both
    // folders are checked with Contains before this is used.
    auto floorOf = [&](const std::string& folder) {
        return static_cast<int>(std::find(floors.begin(), floors.end(), folder) - floors.begin());
    };
    std::map<std::string, std::set<std::string>> edges;
    std::map<std::pair<std::string, std::string>, std::string> firstWhere;
    for (const Include& inc : FolderIncludes(files, folders)) {
        if (inc.from == inc.to) continue;
        edges[inc.from].insert(inc.to);
        // emplace keeps the first place seen for a pair; later includes of the same pair do not
        // replace it.
        firstWhere.emplace(std::make_pair(inc.from, inc.to), inc.where);
        // The edge is recorded before this skip, so folders without a floor still take part in the
        // circle search.
        if (!Contains(floors, inc.from)) continue; // outside the house, or already complained of
        if (!Contains(floors, inc.to))
            complaints.push_back(inc.where + ": includes " + inc.header + ", but " + inc.to +
                                 "/ stands outside the game");
        else if (floorOf(inc.to) > floorOf(inc.from))
            complaints.push_back(inc.where + ": includes " + inc.header + ", but " + inc.to +
                                 "/ stands above " + inc.from + "/");
    }
    for (const std::vector<std::string>& group : Circles(edges)) {
        std::string text = "circle between folders";
        // Lists each direct edge inside the group, found by trying all ordered pairs; pairs
        // without an include of their own are left out.
        for (const std::string& a : group)
            for (const std::string& b : group)
                if (auto it = firstWhere.find({a, b}); it != firstWhere.end())
                    text += "; " + a + "/ -> " + b + "/ at " + it->second;
        complaints.push_back(text);
    }
    return complaints;
}

std::vector<SourceFile> ReadTree(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::vector<SourceFile> files;
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        // Only top-level names are tested here: "build-debug" is skipped, while a folder of that
        // name deeper down is read. Files lying directly in the root are not read either.
        if (!top.is_directory() || name.starts_with(".") || name.starts_with("build")) continue;
        for (auto it = fs::recursive_directory_iterator(top.path()); it != fs::recursive_directory_iterator();
             ++it) {
            const fs::directory_entry& entry = *it;
            if (entry.is_directory() && entry.path().filename() == "node_modules") {
                // `continue` alone would skip only the entry itself; this keeps the iterator from
                // descending into it.
                it.disable_recursion_pending();
                continue;
            }
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".c"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            files.push_back({fs::relative(entry.path(), root).generic_string(), text.str()});
        }
    }
    // Directory iteration has no fixed order; sorting keeps the complaints the same from run to
    // run.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

} // namespace tree
