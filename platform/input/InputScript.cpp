/*
 * Reads and writes the line-based text form of a played session. LoadInputScript checks and reads
 * a file, then ParseInputScript walks it line by line: a line with a valid time goes to ParseBody
 * or ParseFramesLine, and one that does not start with a number goes to ParseHeader. Bad lines are
 * gathered as errors while reading goes on, so a caller has to look at the script's errors as well
 * as its events. The Format functions write what the parsers read, so a change to the syntax has
 * to be made on both sides.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

// Splits at spaces, tabs and carriage returns, so lines ending in CR LF parse like the others. The
// words are views into the line and hold only as long as the script's text does.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// The start of a word from the script, enough to find it by, never a whole runaway line.
std::string Quote(std::string_view word) {
    if (word.size() <= InputScript::maxQuoted) return "\"" + std::string(word) + "\"";
    return "\"" + std::string(word.substr(0, InputScript::maxQuoted)) + "...\" (" +
           std::to_string(word.size()) + " bytes)";
}

// The whole word has to be a number: 12x stops short of the end and is refused. from_chars also
// takes inf and nan, which the finite check turns away. When this returns false, out may already
// hold the part that was read.
bool ParseNumber(std::string_view word, double& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ParseButton(std::string_view word, int& out) {
    static constexpr std::string_view names[] = {"left", "right", "middle"};
    for (int i = 0; i < 3; ++i)
        if (word == names[i] || word == std::string_view("012").substr(static_cast<std::size_t>(i), 1)) {
            out = i;
            return true;
        }
    return false;
}

bool ParseInt(std::string_view word, long long& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParsePosition(std::string_view x, std::string_view y, Vector2& out) {
    double px = 0, py = 0;
    if (!ParseNumber(x, px) || !ParseNumber(y, py)) return false;
    out = {static_cast<float>(px), static_cast<float>(py)};
    return true;
}

constexpr std::string_view kButtonNames[] = {"left", "right", "middle"};

// The kinds a line names after its time, with the words that follow the name.
struct LineForm {
    std::string_view name;
    InputScriptEvent::Kind kind;
    // Serves twice: as the text of the error message and, through WordsIn, as the word count. It
    // therefore needs exactly one space between words and none inside a choice: "TIME tap X Y" has
    // three spaces and so four words.
    const char* form;
};
// Both directions use this table: ParseBody finds a line by its name, and FormatInputScriptEvent
// finds the name by its kind. A new kind needs a row here and, unless it takes a finger and a
// position, its own case in both switches.
constexpr LineForm kKinds[] = {
    {"stick", InputScriptEvent::Kind::Stick, "TIME stick X Y"},
    {"key", InputScriptEvent::Kind::Key, "TIME key NAME"},
    {"mouse", InputScriptEvent::Kind::Mouse, "TIME mouse left|right|middle"},
    {"tap", InputScriptEvent::Kind::Tap, "TIME tap X Y"},
    {"keydown", InputScriptEvent::Kind::KeyDown, "TIME keydown NAME"},
    {"keyup", InputScriptEvent::Kind::KeyUp, "TIME keyup NAME"},
    {"mousedown", InputScriptEvent::Kind::MouseDown, "TIME mousedown left|right|middle"},
    {"mouseup", InputScriptEvent::Kind::MouseUp, "TIME mouseup left|right|middle"},
    {"mousemove", InputScriptEvent::Kind::MouseMove, "TIME mousemove X Y"},
    {"press", InputScriptEvent::Kind::Press, "TIME press FINGER X Y"},
    {"drag", InputScriptEvent::Kind::Drag, "TIME drag FINGER X Y"},
    {"release", InputScriptEvent::Kind::Release, "TIME release FINGER X Y"},
    {"cancel", InputScriptEvent::Kind::Cancel, "TIME cancel FINGER X Y"},
    {"screen", InputScriptEvent::Kind::Screen, "TIME screen WIDTH HEIGHT"},
};

// How many words a line of this form has, its time and name included.
constexpr std::size_t WordsIn(std::string_view form) {
    return static_cast<std::size_t>(std::count(form.begin(), form.end(), ' ')) + 1;
}

const LineForm* FindKind(std::string_view name) {
    for (const LineForm& k : kKinds)
        if (k.name == name) return &k;
    return nullptr;
}
const LineForm& FormOf(InputScriptEvent::Kind kind) {
    for (const LineForm& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
}

// Fills `event` from the words after the time; returns an error message or "".
std::string ParseBody(const std::vector<std::string_view>& w, InputScriptEvent& event) {
    const LineForm* line = FindKind(w[1]);
    if (!line)
        return "unknown event " + Quote(w[1]) +
               " (stick, key, mouse, tap, keydown, keyup, mousedown, mouseup, mousemove, press, drag, "
               "release, cancel or screen)";
    using Kind = InputScriptEvent::Kind;
    event.kind = line->kind;
    // Every index into w below rests on this check.
    if (w.size() != WordsIn(line->form)) return std::string("expected \"") + line->form + "\"";
    switch (line->kind) {
    case Kind::Stick:
        if (!ParsePosition(w[2], w[3], event.value)) return "stick axes must be numbers";
        if (std::fabs(event.value.x) > 1.0f || std::fabs(event.value.y) > 1.0f)
            return "stick axes must lie within -1..1";
        break;
    case Kind::Key:
    case Kind::KeyDown:
    case Kind::KeyUp: {
        auto key = KeyCodeFromName(w[2]);
        if (!key) return "unknown key " + Quote(w[2]);
        event.key = *key;
        break;
    }
    case Kind::Mouse:
    case Kind::MouseDown:
    case Kind::MouseUp:
        if (!ParseButton(w[2], event.button)) return "unknown mouse button " + Quote(w[2]);
        break;
    case Kind::Tap:
    case Kind::MouseMove:
        if (!ParsePosition(w[2], w[3], event.value)) return "a position must be numbers";
        break;
    case Kind::Screen: {
        long long width = 0, height = 0;
        // A float holds each whole number up to 65536 exactly, so the size survives the trip
        // through event.value.
        if (!ParseInt(w[2], width) || !ParseInt(w[3], height) || width < 1 || height < 1 || width > 65536 ||
            height > 65536)
            return "a screen is its width and height in whole pixels";
        event.value = {static_cast<float>(width), static_cast<float>(height)};
        break;
    }
    // The touch kinds press, drag, release and cancel end up here. The finger's number travels in
    // event.button, so its upper limit is the largest 32-bit int.
    default: {
        long long finger = 0;
        if (!ParseInt(w[2], finger) || finger < -1 || finger > 0x7fffffff)
            return "a finger is a whole number from -1 on, not " + Quote(w[2]);
        event.button = static_cast<int>(finger);
        if (!ParsePosition(w[3], w[4], event.value)) return "a position must be numbers";
        break;
    }
    }
    return "";
}

// "0.016666668" or "0.016666668*60".
bool ParseFrames(std::string_view word, InputScriptFrames& out) {
    // Without a star, find gives npos, substr takes the whole word and the count stays 1. For
    // 0.016666668*60 the seconds come from before the star and the count, 60, from after it; a
    // star with nothing after it, or *0, is refused.
    const std::size_t star = word.find('*');
    double seconds = 0;
    if (!ParseNumber(word.substr(0, star), seconds) || seconds < 0 || seconds > 1e6) return false;
    out.seconds = static_cast<float>(seconds);
    out.count = 1;
    if (star == std::string_view::npos) return true;
    long long count = 0;
    if (!ParseInt(word.substr(star + 1), count) || count < 1 || count > 0xffffffffLL) return false;
    out.count = static_cast<std::uint32_t>(count);
    return true;
}

std::string ParseFramesLine(const std::vector<std::string_view>& w, InputScript& script) {
    if (w.size() < 3) return "expected \"TIME frames SECONDS[*COUNT] ...\"";
    // All the words are checked before the first is stored, so a line with one bad word adds no
    // frames and leaves frameCount as it was.
    for (std::size_t i = 2; i < w.size(); ++i)
        if (InputScriptFrames f; !ParseFrames(w[i], f))
            return "a frame time is seconds (at least 0), optionally *COUNT, not " + Quote(w[i]);
    for (std::size_t i = 2; i < w.size(); ++i) {
        InputScriptFrames f;
        ParseFrames(w[i], f);
        script.frames.push_back(f);
        script.frameCount += f.count;
    }
    return "";
}

// %XX for the bytes a word cannot hold.
bool Unescape(std::string_view word, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        unsigned value = 0;
        // Two digits must follow: for %2 at the end of a word, i + 2 equals the size and the word
        // is refused.
        if (i + 2 >= word.size()) return false;
        const char* first = word.data() + i + 1;
        auto [ptr, ec] = std::from_chars(first, first + 2, value, 16);
        if (ec != std::errc() || ptr != first + 2) return false;
        out += static_cast<char>(value);
        i += 2;
    }
    return true;
}

// Appends to out, where Unescape clears it first, so that the header can be built up in one
// string. A space becomes %20 and a line end %0A, which keeps the text one word on one line; # is
// escaped since the parser cuts a line there, and % since it starts an escape.
void Escape(std::string_view text, std::string& out) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '%' || c == '#') {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
}

// A line without a time: how the session began. Returns an error, "" when taken, or "?" when the
// line is no such line.
std::string ParseHeader(const std::vector<std::string_view>& w, InputScript& script) {
    // Each branch changes the script only once its whole line has proved good. A repeated seed or
    // screen replaces the earlier one, while option, store and file lines add up. Such lines are
    // taken anywhere in the script, not just at its top.
    const std::string_view name = w[0];
    if (name == "seed") {
        std::uint64_t value = 0;
        if (w.size() != 2) return "expected \"seed N\"";
        const char* end = w[1].data() + w[1].size();
        if (auto [ptr, ec] = std::from_chars(w[1].data(), end, value); ec != std::errc() || ptr != end)
            return "a seed is a whole number >= 0, not " + Quote(w[1]);
        script.seed = value;
    } else if (name == "option") {
        if (w.size() != 2) return "expected \"option NAME\"";
        script.options.emplace_back(w[1]);
    } else if (name == "screen") {
        long long width = 0, height = 0;
        if (w.size() != 3 || !ParseInt(w[1], width) || !ParseInt(w[2], height) || width < 1 || height < 1 ||
            width > 65536 || height > 65536)
            return "expected \"screen WIDTH HEIGHT\" in pixels";
        script.screenWidth = static_cast<int>(width);
        script.screenHeight = static_cast<int>(height);
    } else if (name == "store") {
        InputScriptStored stored;
        stored.isInt = w.size() > 1 && w[1] == "int";
        // An empty text has no word of its own.
        if (w.size() < 3 || w.size() > 4 || (w[1] != "int" && w[1] != "text") ||
            (stored.isInt && w.size() != 4) || !Unescape(w[2], stored.key))
            return "expected \"store int KEY N\" or \"store text KEY TEXT\"";
        long long value = 0;
        if (stored.isInt && (!ParseInt(w[3], value) || value < INT32_MIN || value > INT32_MAX))
            return "a stored int is a whole number, not " + Quote(w[3]);
        if (!stored.isInt && w.size() == 4 && !Unescape(w[3], stored.text))
            return "a stored text has a bad %XX";
        stored.intValue = static_cast<int>(value);
        script.store.push_back(std::move(stored));
    } else if (name == "file") {
        InputScriptFile file;
        if (w.size() < 2 || w.size() > 3 || !Unescape(w[1], file.name) || file.name.empty() ||
            (w.size() == 3 && !Unescape(w[2], file.text)))
            return "expected \"file NAME TEXT\" (with %XX for spaces and line ends)";
        script.files.push_back(std::move(file));
    } else {
        return "?";
    }
    return "";
}

// Tries more and more digits until the text parses back to the same value. The float nearest 1/60
// fails with six and seven digits and comes out with eight, as 0.016666668. Returns the length, or
// 0 when the text does not fit.
template <class T, class Parse>
std::size_t FormatShortest(T value, int from, int to, char* out, std::size_t capacity, Parse parse) {
    int n = 0;
    for (int digits = from; digits <= to; ++digits) {
        n = std::snprintf(out, capacity, "%.*g", digits, static_cast<double>(value));
        if (n <= 0 || static_cast<std::size_t>(n) >= capacity) return 0;
        if (parse(out) == value) break;
    }
    return static_cast<std::size_t>(n);
}

} // namespace

std::size_t FormatExactFloat(float value, char* out, std::size_t capacity) {
    return FormatShortest(value, 6, 9, out, capacity, [](const char* s) { return std::strtof(s, nullptr); });
}

// Seventeen digits are enough to tell any two doubles apart, as nine are for floats; starting at
// 15 keeps 0.1 as 0.1.
std::size_t FormatExactDouble(double value, char* out, std::size_t capacity) {
    return FormatShortest(value, 15, 17, out, capacity,
                          [](const char* s) { return std::strtod(s, nullptr); });
}

// Returns the length of the line, its line end included, or 0 when it does not fit. No terminating
// zero is added, so the caller has to go by the length, as InputRecorder::Event does.
std::size_t FormatInputScriptEvent(const InputScriptEvent& e, char* out, std::size_t capacity) {
    using Kind = InputScriptEvent::Kind;
    std::size_t n = FormatExactDouble(e.time, out, capacity);
    const auto put = [&](std::string_view text) {
        // Once n is 0 each later put fails as well, so one piece that does not fit makes the whole
        // call return 0 and no half line gets out.
        if (n == 0 || n + text.size() + 1 >= capacity) return n = 0, false;
        out[n++] = ' ';
        std::memcpy(out + n, text.data(), text.size());
        n += text.size();
        return true;
    };
    const auto number = [&](float v) {
        char digits[32];
        const std::size_t len = FormatExactFloat(v, digits, sizeof digits);
        return len > 0 && put(std::string_view(digits, len));
    };
    put(FormOf(e.kind).name);
    switch (e.kind) {
    case Kind::Key:
    case Kind::KeyDown:
    case Kind::KeyUp:
        put(KeyCodeName(e.key));
        break;
    case Kind::Mouse:
    case Kind::MouseDown:
    case Kind::MouseUp:
        put(e.button >= 0 && e.button < 3 ? kButtonNames[e.button] : "left");
        break;
    case Kind::Stick:
    case Kind::Tap:
    case Kind::MouseMove:
        number(e.value.x) && number(e.value.y);
        break;
    case Kind::Screen: {
        char size[32];
        const int len = std::snprintf(size, sizeof size, "%d %d", static_cast<int>(e.value.x),
                                      static_cast<int>(e.value.y));
        put(std::string_view(size, static_cast<std::size_t>(len)));
        break;
    }
    default: {
        char finger[16];
        const int len = std::snprintf(finger, sizeof finger, "%d", e.button);
        put(std::string_view(finger, static_cast<std::size_t>(len))) && number(e.value.x) &&
            number(e.value.y);
        break;
    }
    }
    if (n == 0 || n + 1 >= capacity) return 0;
    out[n++] = '\n';
    return n;
}

// Writes the lines that ParseHeader reads. A seed of 0 still gets its line, as the test asks
// whether there is a seed and not what it is; a screen needs both sides above 0.
std::string FormatInputScriptHeader(const InputScript& script) {
    std::string text;
    if (script.seed) text += "seed " + std::to_string(*script.seed) + "\n";
    for (const std::string& option : script.options) text += "option " + option + "\n";
    if (script.screenWidth > 0 && script.screenHeight > 0)
        text +=
            "screen " + std::to_string(script.screenWidth) + " " + std::to_string(script.screenHeight) + "\n";
    for (const InputScriptStored& stored : script.store) {
        text += stored.isInt ? "store int " : "store text ";
        Escape(stored.key, text);
        text += ' ';
        if (stored.isInt)
            text += std::to_string(stored.intValue);
        else
            Escape(stored.text, text);
        // Escape turns spaces into %20, so a space at the end can only be the separator before an
        // empty text. The line is left with three words, which ParseHeader takes as an empty text.
        if (text.back() == ' ') text.pop_back();
        text += '\n';
    }
    for (const InputScriptFile& file : script.files) {
        text += "file ";
        Escape(file.name, text);
        text += ' ';
        Escape(file.text, text);
        if (text.back() == ' ') text.pop_back();
        text += '\n';
    }
    return text;
}

std::string InputScript::ErrorText() const {
    std::string text;
    for (const auto& e : errors)
        text += "input script line " + std::to_string(e.line) + ": " + e.message + "\n";
    if (moreErrors > 0) text += "and " + std::to_string(moreErrors) + " more bad lines\n";
    return text;
}

InputScript ParseInputScript(std::string_view text) {
    InputScript script;
    double lastTime = 0.0;
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const auto words = Words(line);
        if (words.empty()) continue;
        InputScriptEvent event;
        std::string error;
        // The first word decides: screen with a time in front is an event, and screen without one
        // is part of the header.
        const bool timed = ParseNumber(words[0], event.time);
        const bool frames = timed && words.size() >= 2 && words[1] == "frames";
        if (!timed) {
            error = ParseHeader(words, script);
            if (error == "?") error = "a line starts with its time in seconds, not " + Quote(words[0]);
        } else if (event.time < 0)
            error = "a line starts with its time in seconds, not " + Quote(words[0]);
        else if (words.size() < 2)
            error = "missing event after the time";
        else if (event.time < lastTime)
            error = "time goes backwards";
        else if (frames)
            error = ParseFramesLine(words, script);
        else
            error = ParseBody(words, event);
        if (!error.empty()) {
            if (script.errors.size() < InputScript::maxErrors)
                script.errors.push_back({lineNo, std::move(error)});
            else
                ++script.moreErrors;
            // A bad line is dropped before lastTime moves, so a wrong, far-off time on it does not
            // make the good lines after it count as going backwards.
            continue;
        }
        if (!timed) continue;
        // Equal times pass the check above, and they have to: a recorded event and the frames line
        // after it can share one time.
        lastTime = event.time;
        // The number of frames listed before this line: when the only frames line so far is
        // 0.016666668*60, the event gets frame 60.
        event.frame = script.frameCount;
        if (!frames) script.events.push_back(event);
    }
    return script;
}

InputScript LoadInputScript(const std::filesystem::path& path) {
    const auto refuse = [&](const std::string& why) {
        InputScript script;
        script.errors.push_back({0, why});
        return script;
    };
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A path that does not exist passes this test and fails at the open below. Directories and
    // pipes stop here, before the open, which could wait on a pipe without end.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return refuse(path.string() + " is not a regular file");
    std::ifstream file(path, std::ios::binary);
    if (!file) return refuse("cannot read " + path.string());
    // Read one byte past the limit, so a file that grows while it is read is refused as well.
    std::string text(InputScript::maxBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early and sets the stream's fail flag, which is
    // expected; gcount tells how much came in.
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > InputScript::maxBytes)
        return refuse(path.string() + " is larger than " +
                      std::to_string(InputScript::maxBytes / (1024 * 1024)) +
                      " MB, too large for an input script");
    return ParseInputScript(text);
}

} // namespace engine
