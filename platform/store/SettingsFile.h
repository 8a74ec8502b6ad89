#pragma once
// Internal to the store: the SQLite file behind Settings. One table, key -> value, where the value's
// own SQLite type (INTEGER or TEXT) is the entry's kind. Keys and values only ever reach SQLite as
// bound parameters.
#include "platform/store/Settings.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    // Another game holds this store (its lock file beside the store, or another tab in the
    // browser): the entries were read, and this one never writes for as long as it is open, since
    // its memory would overwrite the other's progress.
    bool heldElsewhere() const { return heldElsewhere_; }
    // Something that happened to the store while opening it that the player should hear of (a
    // damaged store whose readable entries were carried into a fresh one); empty when nothing did.
    const std::string& notice() const { return notice_; }

    struct Row {
        std::string key;
        Settings::Kind kind;
        long long number;
        std::string text;
    };
    // The entries carried over from a damaged store, or kept in the change log by a run that ended
    // before writing them, already handed to the entry sink, that the store has yet to be given.
    const std::vector<Row>& carried() const { return carried_; }
    // Why the store could not be opened for writing, while it is not writable.
    const std::string& readOnlyReason() const { return readOnlyReason_; }
    // Tries to open the store for writing again, leaving memory alone. True when it is writable.
    bool Reopen();
    // True when the file this store has open is no longer the one at its path (deleted, renamed
    // or replaced by another file).
    bool HasMoved();
    // Whether a store can be moved from under the game at all (a file can, the page's storage
    // cannot): where not, HasMoved is not worth a clock read a frame.
    static bool CanMove();
    // After HasMoved: lets the lost file go, keeps whatever now lies at the path aside (never
    // deleted), and makes a fresh, empty store there. Returns where the file found at the path was
    // put, or empty when there was none. The store is writable afterwards when the fresh one could
    // be made; otherwise writes report why and Reopen tries again.
    std::filesystem::path StartOver();

    // The outcome of a write, and the backend's own words for a failure.
    struct Result {
        enum class Kind { Ok, Busy, Full, ReadOnly, Failed };
        Kind kind = Kind::Ok;
        std::string message;
        // The few words the player is shown, where the kind's usual ones ("the disk is full") would
        // be wrong for this store.
        std::string forPlayer;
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
    // Makes a change safe from a killed process without a transaction of its own, by appending it
    // to the change log beside the store; the next transaction writes it into the store. False
    // when there is no change log or it has no room: the change must then be written as usual.
    bool Keep(std::string_view key, Settings::Kind kind, int number, std::string_view text);
    // Everything kept is in the store now, and the change log starts over.
    void KeptWritten();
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
    bool TakeLock();
    std::filesystem::path KeepStrayLog();
    std::vector<Row> Salvage(std::string& findings);
    Result Step(sqlite3_stmt* statement);
    Result Exec(const char* sql);
    [[noreturn]] void Fail(int code, const char* what);

    std::filesystem::path path_;
    int busyMs_;
    int lastError_ = 0;
    std::string readOnlyReason_;
    std::string notice_;
    std::vector<Row> carried_;
    bool heldElsewhere_ = false;
    // Held from the start of opening, and let go even when opening throws.
    struct LockFile {
        int fd = -1;
        LockFile() = default;
        ~LockFile();
        LockFile(const LockFile&) = delete;
        LockFile& operator=(const LockFile&) = delete;
        void Close();
    };
    LockFile lock_;
    // The write-ahead log this store opened with, told apart from one another file brought along.
    std::uint64_t walInode_ = 0;
    std::uint64_t walDevice_ = 0;
    bool refused_ = false; // the browser's storage refused a probe: nothing can be written for now
    sqlite3* db_ = nullptr;
    // Copies the write-ahead log into the store on a thread of its own; none when that thread's
    // connection could not be opened, and SQLite then copies it during a write as usual.
    class Checkpointer;
    std::unique_ptr<Checkpointer> checkpointer_;
    // The changes kept since the last transaction; none when the log cannot be had.
    class ChangeLog;
    std::unique_ptr<ChangeLog> changes_;
    void OpenChangeLog(const EntrySink& onEntry);
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

} // namespace engine
