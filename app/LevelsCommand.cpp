/*
 * Fills a folder with numbered level files: first copies of the shipped levels, then generated
 * yards for the numbers beyond them. RunLevelsCommand checks the words, the shipped levels and the
 * folder, in that order, before it writes the first file. For each number it then picks a text and
 * a name, built by FileName, and WriteText puts them on disk. The first failure ends the command
 * with 2 and a message on err, and files written before it stay in the folder.
 */
#include "app/LevelsCommand.h"

#include "content/LevelFile.h"
#include "content/MadeYards.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

constexpr int kDefaultCount = 12;
constexpr int kMostCount = 9999;

const char* const kUsage = "usage: scrapyard levels write DIR [--count N]\n";

// "01-first-yard.json" keeps its name after its number; made yards are named by their plan.
std::string FileName(int number, int width, const std::string& rest) {
    std::string digits = std::to_string(number);
    // Pads with zeros on the left only when the number is short: 7 at width 2 becomes "07", at
    // width 3 "007". A number wider than width is kept whole.
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits + "-" + rest;
}

std::string AfterNumber(const std::string& name) {
    // The prefix counts as a number only if the first character that is not a digit is the first
    // dash. "01-first-yard.json" has both at index 2 and gives "first-yard.json", while
    // "a1-b.json" and "-b.json" come back unchanged.
    const std::size_t dash = name.find('-');
    const bool numbered =
        dash != std::string::npos && dash > 0 && name.find_first_not_of("0123456789") == dash;
    return numbered ? name.substr(dash + 1) : name;
}

bool WriteText(const std::filesystem::path& file, const std::string& text, std::ostream& err) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test matters: text still in the buffer is written here, and a failure of
    // that last write shows only afterwards.
    out.close();
    if (!out) {
        err << "scrapyard: levels write: cannot write " << file.string() << "\n";
        return false;
    }
    return true;
}

} // namespace

int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] != "write" || args.size() < 2) {
        err << "scrapyard: levels: "
            << (args.empty() ? "what to do is missing" : "unknown or incomplete command") << "\n"
            << kUsage;
        return 2;
    }
    const std::filesystem::path dir = args[1];
    int count = kDefaultCount;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--count" && i + 1 < args.size()) {
            const std::string& v = args[++i];
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), count);
            // Text that is no number, leftovers after the digits and overflow are all refused
            // along with counts outside the range.
            if (ec != std::errc() || end != v.data() + v.size() || count < 1 || count > kMostCount) {
                err << "scrapyard: levels write: --count needs a whole number from 1 to " << kMostCount
                    << ", got \"" << v.substr(0, 40) << "\"\n";
                return 2;
            }
        } else {
            err << "scrapyard: levels write: unknown word \"" << args[i].substr(0, 40) << "\"\n" << kUsage;
            return 2;
        }
    }
    const content::LevelLoad& shipped = content::DefaultLevels();
    if (!shipped.ok()) {
        err << "scrapyard: bad level file: " << shipped.error << "\n";
        return 2;
    }

    // A player's edits are never written over: the folder must hold no level files yet.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // create_directories returns false for a folder that already exists, so its result is not
    // used; the error code and a look at the path decide instead.
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        err << "scrapyard: levels write: cannot make the folder " << dir.string() << "\n";
        return 2;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") {
            err << "scrapyard: levels write: " << dir.string()
                << " already holds level files; name a new or empty folder\n";
            return 2;
        }

    // Wide enough numbers that the files sort in play order.
    const int width = std::max<int>(2, static_cast<int>(std::to_string(count).size()));
    for (int n = 1; n <= count; ++n) {
        std::string name, text;
        // Numbers start at 1 and the list at 0, so yard n is entry n - 1. A count below the number
        // of shipped levels writes just the first ones.
        if (n <= static_cast<int>(shipped.levels.size())) {
            const std::filesystem::path source = shipped.levels[static_cast<std::size_t>(n - 1)]->file;
            std::ifstream in(source, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            // A source that could not be opened leaves the stream failed without being at its end,
            // and is caught here.
            if (!in && !in.eof()) {
                err << "scrapyard: levels write: cannot read " << source.string() << "\n";
                return 2;
            }
            // The shipped file's own number is dropped and n put in its place, so the whole folder
            // is numbered to one width.
            name = FileName(n, width, AfterNumber(source.filename().string()));
            text = s.str();
        } else {
            const content::MadeYard made = content::MakeYard(n);
            if (!made.load.ok()) {
                err << "scrapyard: levels write: yard " << n << " could not be made: " << made.load.error
                    << "\n";
                return 2;
            }
            // Spaces in the layout's name become dashes: a layout named "a b" at yard 13 gives
            // "13-made-a-b.json".
            std::string plan = content::YardLayoutName(made.layout);
            for (char& c : plan)
                if (c == ' ') c = '-';
            name = FileName(n, width, "made-" + plan + ".json");
            text = made.text;
        }
        if (!WriteText(dir / name, text, err)) return 2;
    }
    out << "wrote " << count << " level file" << (count == 1 ? "" : "s") << " to " << dir.string() << "\n";
    return 0;
}
