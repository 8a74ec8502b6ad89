#include "app/SettingsCommand.h"

#include "app/CommandLine.h"

#include "foundation/DataManager.h"
#include "platform/core/Application.h"
#include "platform/store/Settings.h"

#include <charconv>
#include <filesystem>
#include <optional>

namespace {

using engine::Settings;

constexpr const char* usage = "usage: scrapyard settings [--data-dir DIR] COMMAND\n"
                              "  list              every key with its kind and value, tab-separated\n"
                              "  get KEY           the value stored under KEY\n"
                              "  set KEY TEXT      store TEXT under KEY\n"
                              "  set-int KEY N     store the integer N under KEY\n"
                              "  delete KEY        remove KEY\n"
                              "  reset             remove every key\n";

struct Invocation {
    std::vector<std::string> words; // the command and its arguments
    std::optional<std::filesystem::path> dataDir;
    std::string error;
};

Invocation Split(const std::vector<std::string>& args) {
    Invocation inv;
    bool literal = false; // after "--" every word is taken as it is, so a text may look like an option
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (literal) {
            inv.words.push_back(a);
        } else if (a == "--") {
            literal = true;
        } else if (a == "--data-dir") {
            if (i + 1 == args.size())
                inv.error = "--data-dir needs a folder";
            else
                inv.dataDir = args[++i];
        } else if (a.rfind("--data-dir=", 0) == 0) {
            inv.dataDir = a.substr(11);
        } else {
            inv.words.push_back(a);
        }
    }
    if (inv.dataDir && inv.dataDir->empty()) inv.error = "--data-dir needs a folder";
    return inv;
}

std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

struct Command {
    const char* name;
    std::size_t arguments;
};
constexpr Command commands[] = {{"list", 0},    {"get", 1},    {"set", 2},
                                {"set-int", 2}, {"delete", 1}, {"reset", 0}};

// Checks the words before the store is touched, so bad input leaves no file behind.
std::string Validate(const std::vector<std::string>& words) {
    if (words.empty()) return "no command given";
    for (const Command& c : commands) {
        if (words[0] != c.name) continue;
        if (words.size() - 1 != c.arguments)
            return "'" + words[0] + "' takes " + std::to_string(c.arguments) + " argument" +
                   (c.arguments == 1 ? "" : "s") + ", got " + std::to_string(words.size() - 1);
        if (words[0] == "set" || words[0] == "set-int") {
            // `list` prints one tab-separated line per key, which such keys would make ambiguous.
            const std::string& key = words[1];
            if (key.empty()) return "a key cannot be empty";
            for (const char ch : key)
                if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
                    return "a key cannot hold control characters (tab, line break, ...)";
        }
        if (words[0] == "set-int" && !ParseInt(words[2]))
            return "not a 32-bit integer: \"" + Excerpt(words[2]) + "\"";
        return "";
    }
    return "unknown command '" + Excerpt(words[0]) + "'";
}

void PrintValue(std::ostream& out, const Settings::Entry& e) {
    if (e.kind == Settings::Kind::Int)
        out << e.intValue;
    else
        out << e.text;
}

// `list` prints one line a key, so a text with a line break must not start a line of its own: line
// breaks, and the backslash that escapes them, are written as \n, \r and \\. (A tab is left
// alone: the text is the last column, so it cannot start another.)
void PrintListed(std::ostream& out, const Settings::Entry& e) {
    if (e.kind == Settings::Kind::Int) return PrintValue(out, e);
    for (const char c : e.text) {
        switch (c) {
        case '\n':
            out << "\\n";
            break;
        case '\r':
            out << "\\r";
            break;
        case '\\':
            out << "\\\\";
            break;
        default:
            out << c;
        }
    }
}

int Run(const std::vector<std::string>& w, std::ostream& out, std::ostream& err) {
    const std::string& command = w[0];
    if (command == "list") {
        for (const Settings::Entry& e : Settings::Entries()) {
            out << e.key << '\t' << (e.kind == Settings::Kind::Int ? "int" : "text") << '\t';
            PrintListed(out, e);
            out << '\n';
        }
    } else if (command == "set") {
        Settings::SetString(w[1], w[2]);
    } else if (command == "set-int") {
        Settings::SetInt(w[1], *ParseInt(w[2]));
    } else if (command == "reset") {
        Settings::DeleteAll();
    } else if (!Settings::HasKey(w[1])) {
        err << "scrapyard settings: no key \"" << Excerpt(w[1]) << "\"\n";
        return 1;
    } else if (command == "delete") {
        Settings::DeleteKey(w[1]);
    } else {
        for (const Settings::Entry& e : Settings::Entries())
            if (e.key == w[1]) PrintValue(out, e);
        out << '\n';
    }
    return 0;
}

} // namespace

int RunSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Invocation inv = Split(args);
    if (!inv.words.empty() && (inv.words[0] == "help" || inv.words[0] == "--help")) {
        out << usage;
        return 0;
    }
    const std::string problem = inv.error.empty() ? Validate(inv.words) : inv.error;
    if (!problem.empty()) {
        err << "scrapyard settings: " << problem << "\n" << usage;
        return 2;
    }
    const std::filesystem::path folder =
        inv.dataDir ? *inv.dataDir : engine::Application::persistentDataPath();
    int code = 1;
    try {
        Settings::setSalvageFirst(DataManager::PreciousKeys());
        Settings::OpenFile(folder / Settings::fileName);
        code = Run(inv.words, out, err);
        // A change the store could not take at once gets the usual wait for a lock, then fails.
        if (!Settings::Flush(Settings::busyTimeout())) {
            err << "scrapyard settings: the change was not written to " << Settings::filePath().string()
                << ": " << Settings::problem() << "\n";
            code = 1;
        }
    } catch (const engine::SettingsError& e) {
        err << "scrapyard settings: " << e.what() << "\n";
    }
    Settings::Close();
    return code;
}
