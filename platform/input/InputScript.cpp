#include "platform/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <fstream>

namespace engine {
namespace {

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

// Fills `event` from the words after the time; returns an error message or "".
std::string ParseBody(const std::vector<std::string_view>& w, InputScriptEvent& event) {
    const std::string_view kind = w[1];
    auto wantArgs = [&](std::size_t n, const char* form) -> std::string {
        return w.size() == n + 2 ? "" : std::string("expected \"") + form + "\"";
    };
    if (kind == "stick") {
        if (auto e = wantArgs(2, "TIME stick X Y"); !e.empty()) return e;
        double x = 0, y = 0;
        if (!ParseNumber(w[2], x) || !ParseNumber(w[3], y)) return "stick axes must be numbers";
        if (std::fabs(x) > 1.0 || std::fabs(y) > 1.0) return "stick axes must lie within -1..1";
        event.kind = InputScriptEvent::Kind::Stick;
        event.value = {static_cast<float>(x), static_cast<float>(y)};
    } else if (kind == "key") {
        if (auto e = wantArgs(1, "TIME key NAME"); !e.empty()) return e;
        auto key = KeyCodeFromName(w[2]);
        if (!key) return "unknown key " + Quote(w[2]);
        event.kind = InputScriptEvent::Kind::Key;
        event.key = *key;
    } else if (kind == "mouse") {
        if (auto e = wantArgs(1, "TIME mouse left|right|middle"); !e.empty()) return e;
        if (!ParseButton(w[2], event.button)) return "unknown mouse button " + Quote(w[2]);
        event.kind = InputScriptEvent::Kind::Mouse;
    } else if (kind == "tap") {
        if (auto e = wantArgs(2, "TIME tap X Y"); !e.empty()) return e;
        double x = 0, y = 0;
        if (!ParseNumber(w[2], x) || !ParseNumber(w[3], y)) return "tap position must be numbers";
        event.kind = InputScriptEvent::Kind::Tap;
        event.value = {static_cast<float>(x), static_cast<float>(y)};
    } else {
        return "unknown event " + Quote(kind) + " (stick, key, mouse or tap)";
    }
    return "";
}

} // namespace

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
        if (!ParseNumber(words[0], event.time) || event.time < 0)
            error = "a line starts with its time in seconds, not " + Quote(words[0]);
        else if (words.size() < 2)
            error = "missing event after the time";
        else if (event.time < lastTime)
            error = "time goes backwards";
        else
            error = ParseBody(words, event);
        if (!error.empty()) {
            if (script.errors.size() < InputScript::maxErrors)
                script.errors.push_back({lineNo, std::move(error)});
            else
                ++script.moreErrors;
            continue;
        }
        lastTime = event.time;
        script.events.push_back(event);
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
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return refuse(path.string() + " is not a regular file");
    std::ifstream file(path, std::ios::binary);
    if (!file) return refuse("cannot read " + path.string());
    // Read one byte past the limit, so a file that grows while it is read is refused as well.
    std::string text(InputScript::maxBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > InputScript::maxBytes)
        return refuse(path.string() + " is larger than " +
                      std::to_string(InputScript::maxBytes / (1024 * 1024)) +
                      " MB, too large for an input script");
    return ParseInputScript(text);
}

} // namespace engine
