/*
 * Turns the words of the command line into a CommandLine, and adjusts those options when no
 * display is found. ParseCommandLine reads the words from left to right and passes number texts to
 * ParseNumber or ParsePositive, which accept a value only when it uses up the whole text. Problems
 * travel as text in cl.error: parsing stops at the first one and returns the half-filled struct,
 * so a caller has to look at error before using another field. When an option is repeated, its
 * last value stays.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace {

// from_chars takes no leading space or plus sign, and it reports empty text and overflow through
// ec. Comparing ptr with the end refuses leftovers: "12x" stops at the x, and "2.5" read as a
// whole number stops at the point.
template <class T> bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// stod throws when the text holds no number or one out of range, and the catch turns both into
// false. "1.5s" converts to 1.5 but uses 3 of 4 characters, so it is refused. stod also reads
// "inf" and "nan", which is why the finite test is needed. A refused value may already be in out.
bool ParsePositive(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out) && out > 0.0;
    } catch (...) {
        return false;
    }
}

} // namespace

// The size in brackets is that of the whole word, not of the part left out: a word of 50 bytes
// gives its first 40 and then "... (50 bytes)".
std::string Excerpt(const std::string& word) {
    constexpr std::size_t shown = 40;
    return word.size() <= shown ? word
                                : word.substr(0, shown) + "... (" + std::to_string(word.size()) + " bytes)";
}

std::string UsageText() {
    return "usage: scrapyard [options]\n"
           "       scrapyard settings list|get KEY|set KEY TEXT|set-int KEY N|delete KEY|reset [--data-dir "
           "DIR]\n"
           "       scrapyard levels write DIR [--count N]\n"
           "options:\n"
           "  --headless         run without a window, as fast as the CPU allows\n"
           "  --seconds S        stop after S game seconds (headless: 60 unless --frames is given)\n"
           "  --frames N         stop after N frames\n"
           "  --fps F            frame rate of the headless loop (default 60)\n"
           "  --seed N           seed the game's random numbers\n"
           "  --data-dir DIR     keep progress in DIR instead of the default data folder\n"
           "  --autoplay         let the autopilot drive\n"
           "  --input FILE       play scripted input (or a recorded session) from FILE\n"
           "  --record FILE      write the session's input to FILE, for --input to play again\n"
           "  --replay-speed X   show a recorded session in the window at X times real speed\n"
           "  --report FILE      write a JSON report of the run to FILE\n"
           "  --screenshot FILE  save the last frame as a PNG\n"
           "  --log              keep the debug log on\n"
           "  --msaa auto|on|off smooth edges (auto: on with a GPU, off on software GL)\n"
           "  --dev              developer tools: pause, screenshots, markers, key demos\n"
           "  --levels DIR       play the level files in DIR instead of the game's own\n"
           "  --overview         the camera looks over the whole yard (for pictures of it)\n"
           "  --level N          begin the run at yard N instead of yard 1 (to try or picture it)\n"
           "  --help             show this text\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    // Only the very first word can choose a command. The words after it are handed on unread, so a
    // --data-dir behind "settings" lands in settingsArgs and leaves cl.dataDir empty.
    if (!args.empty() && args[0] == "settings") {
        cl.settingsCommand = true;
        cl.settingsArgs.assign(args.begin() + 1, args.end());
        return cl;
    }
    if (!args.empty() && args[0] == "levels") {
        cl.levelsCommand = true;
        cl.levelsArgs.assign(args.begin() + 1, args.end());
        return cl;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the option's value and moves i onto it, so the loop does not read
        // it as an option: for "--seconds 5" at i = 0 it takes args[1] and the loop goes on at 2.
        // The word is taken whatever it looks like, even when it starts with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                cl.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            cl.headless = true;
        else if (a == "--autoplay")
            cl.autoplay = true;
        else if (a == "--log")
            cl.keepLog = true;
        else if (a == "--dev")
            cl.dev = true;
        else if (a == "--overview")
            cl.overview = true;
        else if (a == "--demo")
            cl.demo = true;
        else if (a == "--help" || a == "-h")
            cl.help = true;
        else if (a == "--seconds") {
            // A false from value has already put the reason in cl.error, so returning is enough.
            if (!value(v)) return cl;
            if (!ParsePositive(v, cl.seconds))
                cl.error = "--seconds needs a positive number, got \"" + Excerpt(v) + "\"";
        } else if (a == "--fps") {
            if (!value(v)) return cl;
            // The parsed number is in cl.fps before the upper limit is tested, so a refused 20000
            // stays there next to the error.
            if (!ParsePositive(v, cl.fps) || cl.fps > 10000)
                cl.error = "--fps needs a number in (0, 10000], got \"" + Excerpt(v) + "\"";
        } else if (a == "--frames") {
            if (!value(v)) return cl;
            // Negative numbers are refused because -1 in cl.frames means that no limit was given.
            // 0 is accepted and counts as a limit.
            if (!ParseNumber(v, cl.frames) || cl.frames < 0)
                cl.error = "--frames needs a whole number >= 0, got \"" + Excerpt(v) + "\"";
        } else if (a == "--seed") {
            if (!value(v)) return cl;
            // Parsing into an unsigned local refuses "-5", and cl.seed stays empty unless the
            // whole text is good. A seed of 0 therefore differs from no seed at all.
            std::uint64_t s = 0;
            if (!ParseNumber(v, s))
                cl.error = "--seed needs a whole number >= 0, got \"" + Excerpt(v) + "\"";
            else
                cl.seed = s;
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return cl;
            // An empty folder name would quietly mean the default folder, the one it was meant to avoid.
            if (cl.dataDir.empty()) cl.error = "--data-dir needs a folder, got an empty name";
        } else if (a == "--input") {
            if (!value(cl.inputFile)) return cl;
            if (cl.inputFile.empty()) cl.error = "--input needs a file, got an empty name";
        } else if (a == "--record") {
            if (!value(cl.recordFile)) return cl;
            if (cl.recordFile.empty()) cl.error = "--record needs a file, got an empty name";
        } else if (a == "--replay-speed") {
            if (!value(v)) return cl;
            if (!ParsePositive(v, cl.replaySpeed) || cl.replaySpeed > 1000)
                cl.error = "--replay-speed needs a number in (0, 1000], got \"" + Excerpt(v) + "\"";
        } else if (a == "--report") {
            if (!value(cl.reportFile)) return cl;
        } else if (a == "--levels") {
            if (!value(cl.levelsDir)) return cl;
            // As for --data-dir: an empty name would quietly play the game's own levels.
            if (cl.levelsDir.empty()) cl.error = "--levels needs a folder, got an empty name";
        } else if (a == "--level") {
            if (!value(v)) return cl;
            // The range test comes before the cast, so the number is at most 100000 when it is
            // narrowed to int.
            std::uint64_t n = 0;
            if (!ParseNumber(v, n) || n < 1 || n > 100000)
                cl.error = "--level needs a yard number from 1 to 100000, got \"" + Excerpt(v) + "\"";
            else
                cl.firstLevel = static_cast<int>(n);
        } else if (a == "--screenshot") {
            if (!value(cl.screenshotFile)) return cl;
        } else if (a == "--msaa") {
            if (!value(cl.msaa)) return cl;
            if (cl.msaa != "auto" && cl.msaa != "on" && cl.msaa != "off")
                cl.error = "--msaa needs auto, on or off, got \"" + cl.msaa + "\"";
        } else {
            cl.error = "unknown option \"" + Excerpt(a) + "\"";
        }
        // Every branch above reports through cl.error, so this one test ends the parse for all of
        // them and a later option cannot replace the first message.
        if (!cl.error.empty()) return cl;
    }
    // Checked after the loop because the two options may come in either order.
    if (cl.headless && !cl.screenshotFile.empty())
        cl.error =
            "--screenshot needs a window, and --headless draws nothing (for a picture without a screen "
            "run with SDL_VIDEODRIVER=offscreen instead of --headless)";
    return cl;
}

std::string FallBackToDemo(CommandLine& cl, const std::string& scratchDir) {
    // This comes before any change to the options, so on this path only cl.error is touched and
    // the returned message is empty.
    if (!cl.screenshotFile.empty()) {
        cl.error = "no display found, so --screenshot cannot draw (run with SDL_VIDEODRIVER=offscreen)";
        return {};
    }
    cl.headless = true;
    cl.autoplay = true;
    // Both limits are negative only when neither was given. With --frames 100 the seconds stay at
    // -1 and the frame count alone ends the run.
    if (cl.seconds < 0 && cl.frames < 0) cl.seconds = 30;
    std::string message = "No display found: running a short headless autoplay instead "
                          "(use --headless to choose this yourself)";
    // A folder the player named is kept, and the message then leaves out the part about the
    // scratch folder.
    if (cl.dataDir.empty()) {
        cl.dataDir = scratchDir;
        message += "; it plays on a scratch data folder and leaves your saved progress alone";
    }
    return message + ".\n";
}
