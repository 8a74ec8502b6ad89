#include "platform/store/Settings.h"

#include "platform/core/Application.h"
#include "platform/store/SettingsFile.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

namespace engine {
namespace {

struct Value {
    Settings::Kind kind = Settings::Kind::Int;
    int number = 0;
    std::string text; // kept, even when the key turns Int, so switching back reuses its capacity
};

struct State {
    // Transparent comparison: lookups by string_view allocate nothing.
    std::map<std::string, Value, std::less<>> values;
    std::unique_ptr<SettingsFile> file;
    std::chrono::milliseconds busyTimeout{2000};
};

State& TheState() {
    static State state;
    return state;
}

const Value* Find(std::string_view key) {
    const auto& values = TheState().values;
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

Value& Slot(std::string_view key) {
    auto& values = TheState().values;
    auto it = values.find(key);
    if (it == values.end()) it = values.emplace(std::string(key), Value{}).first;
    return it->second;
}

void Remember(std::string_view key, Settings::Kind kind, long long number, std::string_view text) {
    Value& v = Slot(key);
    v.kind = kind;
    v.number = static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
    v.text.assign(text);
}

} // namespace

int Settings::GetInt(std::string_view key, int fallback) {
    const Value* v = Find(key);
    return v && v->kind == Kind::Int ? v->number : fallback;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    const Value* v = Find(key);
    return v && v->kind == Kind::String ? v->text : std::string(fallback);
}

bool Settings::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

// Written through before memory changes, so memory never holds what the file does not.
void Settings::SetInt(std::string_view key, int value) {
    if (SettingsFile* file = TheState().file.get()) file->PutInt(key, value);
    Value& v = Slot(key);
    v.kind = Kind::Int;
    v.number = value;
}

void Settings::SetString(std::string_view key, std::string_view value) {
    if (SettingsFile* file = TheState().file.get()) file->PutText(key, value);
    Value& v = Slot(key);
    v.kind = Kind::String;
    v.text.assign(value);
}

void Settings::DeleteKey(std::string_view key) {
    State& s = TheState();
    const auto it = s.values.find(key);
    if (it == s.values.end()) return;
    if (s.file) s.file->Delete(key);
    s.values.erase(it);
}

void Settings::DeleteAll() {
    State& s = TheState();
    if (s.file) s.file->DeleteAll();
    s.values.clear();
}

std::vector<Settings::Entry> Settings::Entries() {
    std::vector<Entry> entries;
    for (const auto& [key, v] : TheState().values)
        entries.push_back(
            {key, v.kind, v.kind == Kind::Int ? v.number : 0, v.kind == Kind::String ? v.text : ""});
    return entries;
}

void Settings::OpenFile(const std::filesystem::path& path) {
    State& s = TheState();
    s.file.reset();
    s.values.clear();
    try {
        s.file = std::make_unique<SettingsFile>(path, s.busyTimeout, Remember);
    } catch (...) {
        s.values.clear();
        throw;
    }
}

void Settings::OpenDefault() {
    OpenFile(Application::persistentDataPath() / fileName);
}

void Settings::UseMemory() {
    Close();
}

void Settings::Close() {
    State& s = TheState();
    s.file.reset();
    s.values.clear();
}

bool Settings::isFile() {
    return TheState().file != nullptr;
}

std::filesystem::path Settings::filePath() {
    const State& s = TheState();
    return s.file ? s.file->path() : std::filesystem::path();
}

std::chrono::milliseconds Settings::busyTimeout() {
    return TheState().busyTimeout;
}
void Settings::setBusyTimeout(std::chrono::milliseconds timeout) {
    TheState().busyTimeout = timeout;
}

} // namespace engine
