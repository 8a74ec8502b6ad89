#pragma once
// Internal to the store: the SQLite file behind Settings. One table, key -> value, where the value's
// own SQLite type (INTEGER or TEXT) is the entry's kind. Keys and values only ever reach SQLite as
// bound parameters.
#include "platform/store/Settings.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsFile {
public:
    // Calls `onEntry` for every stored entry. Throws SettingsError (see Settings::OpenFile).
    using EntrySink = std::function<void(std::string_view key, Settings::Kind kind, long long number,
                                         std::string_view text)>;
    SettingsFile(const std::filesystem::path& path, std::chrono::milliseconds busyTimeout,
                 const EntrySink& onEntry);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Each is one transaction, done when it returns; throws SettingsError when it cannot be.
    void PutInt(std::string_view key, int value);
    void PutText(std::string_view key, std::string_view value);
    void Delete(std::string_view key);
    void DeleteAll();

private:
    enum class OpenResult { Ok, Busy, NotAStore };
    OpenResult TryOpen(const EntrySink& onEntry, std::string& reason);
    OpenResult CheckSchema(std::string& reason);
    int CheckContents(std::string& reason);
    void Prepare();
    void Load(const EntrySink& onEntry);
    void CloseHandle();
    void Step(sqlite3_stmt* statement, const char* what);
    [[noreturn]] void Fail(int code, const char* what);

    std::filesystem::path path_;
    int busyMs_;
    int lastError_ = 0;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

} // namespace engine
