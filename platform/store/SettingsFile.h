#pragma once
// Internal to the store: the SQLite file behind Settings. One table, key -> value, where the value's
// own SQLite type (INTEGER or TEXT) is the entry's kind. Keys and values only ever reach SQLite as
// bound parameters.
#include "platform/store/Settings.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsFile {
public:
    // Calls `onEntry` for every stored entry.
    using EntrySink = std::function<void(std::string_view key, Settings::Kind kind, long long number,
                                         std::string_view text)>;
    // Loads the store at `path`. A file that is not a store is moved aside and a fresh one made. A
    // store that can be read but not written (read-only file or folder, full disk) is loaded and
    // left as it is: the file then starts read-only and each write reports why. Throws
    // SettingsError when the store is held by another process past the busy wait, or cannot be read.
    SettingsFile(const std::filesystem::path& path, std::chrono::milliseconds busyTimeout,
                 const EntrySink& onEntry);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool writable() const;
    // Why the store could not be opened for writing, while it is not writable.
    const std::string& readOnlyReason() const { return readOnlyReason_; }
    // Tries to open the store for writing again, leaving memory alone. True when it is writable.
    bool Reopen();

    // The outcome of a write, and the backend's own words for a failure.
    struct Result {
        enum class Kind { Ok, Busy, Full, ReadOnly, Failed };
        Kind kind = Kind::Ok;
        std::string message;
        bool ok() const { return kind == Kind::Ok; }
        bool busy() const { return kind == Kind::Busy; }
        bool full() const { return kind == Kind::Full; }
    };
    // Each of these is one transaction unless inside Begin/Commit. None waits for a lock.
    Result PutInt(std::string_view key, int value);
    Result PutText(std::string_view key, std::string_view value);
    Result Delete(std::string_view key);
    Result DeleteAll();
    Result Begin();
    Result Commit();
    void Rollback();
    // Copies the write-ahead log back into the store, so the log can start over in the space it
    // already has (what lets a nearly full disk take saves again).
    void Checkpoint();
    // What a write reports while the store is not writable.
    Result NotWritable() const;

private:
    enum class OpenResult { Ok, Busy, NotAStore, Unwritable, Unreadable };
    OpenResult TryOpen(const EntrySink* onEntry, std::string& reason);
    OpenResult ReadOnly(const EntrySink& onEntry, std::string& reason);
    OpenResult ReadWith(const std::string& name, int flags, const EntrySink& onEntry, std::string& reason);
    OpenResult CheckSchema(bool mayCreate, std::string& reason);
    int CheckContents(std::string& reason);
    OpenResult Classify(int code, std::string& reason) const;
    void Prepare();
    void Load(const EntrySink& onEntry);
    void CloseHandle();
    Result Step(sqlite3_stmt* statement);
    Result Exec(const char* sql);
    [[noreturn]] void Fail(int code, const char* what);

    std::filesystem::path path_;
    int busyMs_;
    int lastError_ = 0;
    std::string readOnlyReason_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

} // namespace engine
