#include "platform/store/SettingsFile.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// The value column has no declared type on purpose: with no affinity SQLite keeps each value's own
// type, so an integer stays INTEGER and a text of digits stays TEXT.
constexpr const char* createTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

bool IsBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The write-ahead log is copied back into the store once it holds this many pages (on a thread of
// its own, below), and starts over from its beginning once the copy has caught up.
constexpr int walCheckpointPages = 256;
// A store written without a pause could outrun the copy, and the log would never start over: a
// test's loop, or a headless run, whose frames follow each other with no wait, hundreds within one
// copy's fsyncs (a game at 60 frames a second leaves the copy 16 ms between frames). At this many
// pages the writer waits for one more copy before it goes on.
constexpr int walCheckpointPagesAtMost = 384;
// Above the most the log holds (about 1.6 MB at 4 KB pages), so the log keeps the space it reuses
// and the writer never pays for cutting it back; it is still cut back should it ever grow past.
constexpr const char* walSizeLimit = "PRAGMA journal_size_limit=2097152";

// A path as the path part of an SQLite URI: '%', '?' and '#' escaped.
std::string UriPath(const std::filesystem::path& path) {
    std::string out;
    for (const char c : std::filesystem::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Failures of the folder that leave a store readable but not writable.
bool MeansUnwritable(const std::error_code& ec) {
    return ec == std::errc::permission_denied || ec == std::errc::read_only_file_system ||
           ec == std::errc::no_space_on_device || ec == std::errc::operation_not_permitted;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A name beside `path` that nothing has yet: settings.db.unreadable-20250101-120000[-2...].
std::filesystem::path AsideName(const std::filesystem::path& path, const char* why = "unreadable") {
    const std::string base = path.string() + "." + why + "-" + Timestamp();
    std::string candidate = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Renames the file and the journal files SQLite keeps beside it, so the fresh store starts from
// nothing of the old one and the old one stays whole for whoever wants to look at it.
std::filesystem::path MoveAside(const std::filesystem::path& path, const char* why = "unreadable") {
    const std::filesystem::path aside = AsideName(path, why);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec)
        throw SettingsError("settings store " + path.string() + " could not be moved aside: " + ec.message());
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path companion = path.string() + suffix;
        if (std::filesystem::exists(std::filesystem::symlink_status(companion, ec)))
            std::filesystem::rename(companion, aside.string() + suffix, ec);
    }
    return aside;
}

SettingsFile::Result Failure(int code, const char* message) {
    using Kind = SettingsFile::Result::Kind;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {Kind::Busy, message, {}};
    case SQLITE_FULL:
        return {Kind::Full, message, {}};
    case SQLITE_READONLY:
        return {Kind::ReadOnly, message, {}};
    default:
        return {Kind::Failed, message, {}};
    }
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may have no data pointer, which SQLite would bind as NULL, not as "".
    sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

// Runs a statement that returns at most one row of interest, handing back its first column.
int QueryText(sqlite3* db, const char* sql, std::string& firstColumn) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        firstColumn = text ? text : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

// SQLite's own findings of `pragma` (quick_check or integrity_check), one a line in `findings`;
// "ok" when there are none. A finding may come with a heading of its own ("*** in database main
// ***" and a line break) that says nothing about what is wrong; only that heading is dropped.
int CheckFindings(sqlite3* db, const char* pragma, std::vector<std::string>& findings) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr);
    findings.clear();
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        std::string_view rest = text ? text : "";
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            if (!line.empty() && line.rfind("***", 0) != 0) findings.emplace_back(line);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string JoinFindings(const std::vector<std::string>& findings) {
    std::string joined;
    for (const std::string& f : findings) joined += (joined.empty() ? "" : "; ") + f;
    return joined;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::uintmax_t SizeOf(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

std::filesystem::path LockPath(const std::filesystem::path& store) {
    return store.string() + ".lock";
}

} // namespace

// A change is safe from a killed process once its commit has appended it to the write-ahead log,
// which every write does before it returns. Copying the log into the store ends in two fsyncs, a
// millisecond or more of the writing thread's time, and is what this thread takes off the frame.
// It has a connection of its own; SQLite lets a checkpoint run beside the writer, and one killed
// midway is taken up again by the next.
class SettingsFile::Checkpointer {
public:
    static std::unique_ptr<Checkpointer> Open(const std::filesystem::path& path) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            sqlite3_close_v2(db);
            return nullptr;
        }
        for (const char* pragma : {"PRAGMA synchronous=NORMAL", walSizeLimit})
            if (sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) {
                sqlite3_close_v2(db);
                return nullptr;
            }
        return std::unique_ptr<Checkpointer>(new Checkpointer(db));
    }
    ~Checkpointer() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        sqlite3_close_v2(db_);
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    bool copying() const { return copying_.load(std::memory_order_acquire); }

    // After each commit, with the pages the log holds.
    void Committed(int pages) {
        if (pages >= walCheckpointPagesAtMost) {
            // With the writer held still, the copy catches up and the next commit starts the log
            // over. The wait is for the copying thread's fsyncs, not work of the writer's own.
            std::unique_lock lock(mutex_);
            idle_.wait(lock, [this] { return !running_ && !due_; });
            due_ = true;
            wake_.notify_one();
            idle_.wait(lock, [this] { return !running_ && !due_; });
            return;
        }
        // The log starts over at the first commit after a copy that caught up with it, and a commit
        // made while the copy ran leaves it behind; so the copy is asked for again after every
        // commit until the log has started over (the rest is a few pages, away from the frame).
        if (pages < walCheckpointPages) return;
        {
            const std::lock_guard lock(mutex_);
            if (running_) return;
            due_ = true;
        }
        wake_.notify_one();
    }

private:
    explicit Checkpointer(sqlite3* db) : db_(db), thread_([this] { Run(); }) {}

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return due_ || stop_; });
            if (stop_) return;
            due_ = false;
            running_ = true;
            lock.unlock();
            copying_.store(true, std::memory_order_release);
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            copying_.store(false, std::memory_order_release);
            lock.lock();
            running_ = false;
            idle_.notify_all();
        }
    }

    sqlite3* db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool due_ = false;
    bool running_ = false;
    std::atomic<bool> copying_{false}; // read by the writer's busy handler without the mutex
    bool stop_ = false;
    std::thread thread_; // last: it starts once everything above is ready
};

// The changes made since the last transaction, where a killed process cannot lose them: a file
// beside the store, mapped into memory, whose pages belong to the system once written to. A game
// frame can make dozens of changes (every coin that lands saves); each then costs a copy into the
// map, and the frame's end writes them all in one transaction. Each change is one record under a
// hash that takes in the log's generation, so neither a record torn by the kill nor one left from
// before the log last started over is ever taken for a change. Like the write-ahead log's last
// commits, what a power cut catches here may be lost.
class SettingsFile::ChangeLog {
public:
    static constexpr std::size_t size = 64 * 1024;

    // Opens (or makes) the log and hands each change it holds to `onEntry`, oldest first; `kept`
    // gets each as a row too. Null when the log cannot be had for writing, with nothing read.
    static std::unique_ptr<ChangeLog> Open(const std::filesystem::path& path, bool create,
                                           const EntrySink& onEntry, std::vector<Row>& kept) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
        if (fd < 0) return nullptr;
        // Room is taken on the disk before anything is mapped: a page written into a hole the disk
        // has no room for would kill the process.
        struct stat info {};
        void* map = MAP_FAILED;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::posix_fallocate(fd, 0, size) == 0)
            map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED) {
            ::close(fd);
            return nullptr;
        }
        std::unique_ptr<ChangeLog> log(new ChangeLog(fd, static_cast<unsigned char*>(map), path));
        log->Read(onEntry, kept);
        return log;
    }
    // An empty log is let go with the store, as SQLite lets go of its own; one that still holds
    // changes stays for the next run.
    ~ChangeLog() {
        if (empty()) ::unlink(path_.c_str());
        ::munmap(base_, size);
        ::close(fd_);
    }
    ChangeLog(const ChangeLog&) = delete;
    ChangeLog& operator=(const ChangeLog&) = delete;

    bool empty() const { return end_ == headerSize; }

    bool Add(std::string_view key, Settings::Kind kind, int number, std::string_view text) {
        const std::size_t body = 1 + 4 + key.size() + (kind == Settings::Kind::Int ? 4 : text.size());
        if (recordHeader + body > size - end_) return false;
        unsigned char* at = base_ + end_ + recordHeader;
        *at = kind == Settings::Kind::Int ? 0 : 1;
        Put32(at + 1, static_cast<std::uint32_t>(key.size()));
        std::memcpy(at + 5, key.data(), key.size());
        if (kind == Settings::Kind::Int)
            Put32(at + 5 + key.size(), static_cast<std::uint32_t>(number));
        else
            std::memcpy(at + 5 + key.size(), text.data(), text.size());
        // The body is whole before the header that vouches for it; a kill is seen at any point of
        // this in program order, so the compiler must not move the stores across.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        Put32(base_ + end_ + 8, static_cast<std::uint32_t>(body));
        Put64(base_ + end_, Check(at, body));
        std::atomic_signal_fence(std::memory_order_seq_cst);
        end_ += recordHeader + body;
        return true;
    }

    void StartOver() {
        // One aligned store: the records before it stop counting all at once.
        ++generation_;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        std::memcpy(base_ + 8, &generation_, sizeof generation_);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        end_ = headerSize;
    }

private:
    static constexpr std::size_t headerSize = 16;   // "scrapchg", then the generation
    static constexpr std::size_t recordHeader = 12; // the hash, then the body's size
    static constexpr const char* magic = "scrapchg";

    ChangeLog(int fd, unsigned char* base, std::filesystem::path path)
        : fd_(fd), base_(base), path_(std::move(path)) {}

    static void Put32(unsigned char* at, std::uint32_t v) { std::memcpy(at, &v, sizeof v); }
    static void Put64(unsigned char* at, std::uint64_t v) { std::memcpy(at, &v, sizeof v); }
    static std::uint32_t Get32(const unsigned char* at) {
        std::uint32_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }

    // FNV-1a over the generation, the size and the body.
    std::uint64_t Check(const unsigned char* body, std::size_t bytes) const {
        std::uint64_t h = 14695981039346656037ull;
        const auto mix = [&h](const unsigned char* p, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
        };
        mix(reinterpret_cast<const unsigned char*>(&generation_), sizeof generation_);
        const std::uint32_t size32 = static_cast<std::uint32_t>(bytes);
        mix(reinterpret_cast<const unsigned char*>(&size32), sizeof size32);
        mix(body, bytes);
        return h;
    }

    void Read(const EntrySink& onEntry, std::vector<Row>& kept) {
        if (std::memcmp(base_, magic, 8) != 0) {
            std::memcpy(base_, magic, 8);
            StartOver();
            return;
        }
        std::memcpy(&generation_, base_ + 8, sizeof generation_);
        end_ = headerSize;
        while (size - end_ > recordHeader) {
            const std::size_t body = Get32(base_ + end_ + 8);
            const unsigned char* at = base_ + end_ + recordHeader;
            if (body < 5 || body > size - end_ - recordHeader) break;
            std::uint64_t check;
            std::memcpy(&check, base_ + end_, sizeof check);
            if (check != Check(at, body) || at[0] > 1) break;
            const std::size_t keySize = Get32(at + 1);
            if (keySize > body - 5 || (at[0] == 0 && body - 5 - keySize != 4)) break;
            const std::string_view key(reinterpret_cast<const char*>(at + 5), keySize);
            const std::string_view rest(reinterpret_cast<const char*>(at + 5 + keySize), body - 5 - keySize);
            if (at[0] == 0) {
                const int number = static_cast<int>(Get32(at + 5 + keySize));
                onEntry(key, Settings::Kind::Int, number, {});
                kept.push_back({std::string(key), Settings::Kind::Int, number, {}});
            } else {
                onEntry(key, Settings::Kind::String, 0, rest);
                kept.push_back({std::string(key), Settings::Kind::String, 0, std::string(rest)});
            }
            end_ += recordHeader + body;
        }
    }

    int fd_;
    unsigned char* base_;
    std::filesystem::path path_;
    std::size_t end_ = headerSize;
    std::uint64_t generation_ = 0;
};

bool SettingsFile::Keep(std::string_view key, Settings::Kind kind, int number, std::string_view text) {
    return db_ && changes_ && changes_->Add(key, kind, number, text);
}

void SettingsFile::KeptWritten() {
    if (changes_ && !changes_->empty()) changes_->StartOver();
}

// Beside the store, for as long as this game owns it: the changes left there by a run that ended
// before writing them are the newest there are, and are carried into the store like salvaged rows.
void SettingsFile::OpenChangeLog(const EntrySink& onEntry) {
    changes_.reset();
    if (heldElsewhere_) return;
    const std::size_t before = carried_.size();
    // A store that cannot be written gets none made beside it, but one left behind is read.
    changes_ = ChangeLog::Open(path_.string() + "-changes", db_ != nullptr, onEntry, carried_);
    if (carried_.size() > before)
        Log::Info("settings store " + path_.string() + ": " + std::to_string(carried_.size() - before) +
                  " changes made just before the last run ended are written now");
}

bool SettingsFile::writable() const {
    return db_ != nullptr;
}

SettingsFile::SettingsFile(const std::filesystem::path& path, std::chrono::milliseconds busyTimeout,
                           const EntrySink& onEntry)
    : path_(path), busyMs_(static_cast<int>(busyTimeout.count())) {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    // A folder that cannot be made here is a store that cannot be written: there is nothing to read.
    if (ec && !MeansUnwritable(ec))
        throw SettingsError("cannot create the folder of the settings store " + path_.string() + ": " +
                            ec.message());
    if (!TakeLock()) {
        // Read as it lies, and never write: the other game's memory is the progress that counts.
        heldElsewhere_ = true;
        readOnlyReason_ = "the game is open in another window";
        std::string reason;
        const OpenResult read = ReadOnly(onEntry, reason);
        if (read != OpenResult::Ok)
            throw SettingsError("cannot read the settings store " + path_.string() +
                                " that another copy of the game is using: " + reason);
        return;
    }
    if (const std::filesystem::path kept = KeepStrayLog(); !kept.empty()) {
        Log::Error("settings store " + path_.string() + " is " + (Exists(path_) ? "empty" : "missing") +
                   " but its write-ahead log was there; kept the log as " + kept.string() +
                   " and started a fresh store");
        notice_ = "Saved progress was missing; what was left is kept";
    }
    const auto openOrRead = [&](std::string& reason) {
        OpenResult result = TryOpen(&onEntry, reason);
        if (result != OpenResult::Unwritable) return result;
        const std::string why = reason;
        result = ReadOnly(onEntry, reason);
        if (result == OpenResult::Ok) readOnlyReason_ = why;
        return result;
    };
    std::string reason;
    OpenResult result = openOrRead(reason);
    if (result == OpenResult::NotAStore) {
        CloseHandle();
        if (!std::filesystem::exists(std::filesystem::symlink_status(path_, ec)))
            throw SettingsError("cannot create the settings store " + path_.string() + ": " + reason);
        std::string findings;
        const std::vector<Row> rows = Salvage(findings);
        const std::filesystem::path aside = MoveAside(path_);
        Log::Error("settings store " + path_.string() + " could not be used (" + reason + "); moved it to " +
                   aside.string() + " and started a fresh store" +
                   (rows.empty()
                        ? std::string()
                        : " holding the " + std::to_string(rows.size()) + " entries that still read"));
        if (!findings.empty()) Log::Error("settings store " + aside.string() + ": " + findings);
        result = openOrRead(reason);
        if (result == OpenResult::NotAStore) {
            CloseHandle();
            throw SettingsError("cannot create the settings store " + path_.string() + ": " + reason);
        }
        carried_ = rows;
        for (const Row& row : rows) onEntry(row.key, row.kind, row.number, row.text);
        notice_ = rows.empty() ? "Saved progress could not be read; a copy is kept"
                               : "Saved progress was damaged; what could be read is kept";
    }
    if (result == OpenResult::Busy) {
        CloseHandle();
        throw SettingsError("settings store " + path_.string() +
                            " is locked by another process (gave up after " + std::to_string(busyMs_) +
                            " ms): " + reason);
    }
    if (result == OpenResult::Unreadable) {
        CloseHandle();
        throw SettingsError("cannot read the settings store " + path_.string() + ": " + reason);
    }
    OpenChangeLog(onEntry);
}

SettingsFile::~SettingsFile() {
    CloseHandle();
}

SettingsFile::LockFile::~LockFile() {
    Close();
}

void SettingsFile::LockFile::Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// One game per store: two on one folder would each keep their own progress in memory and the
// store would end up with whichever wrote last. The lock is a file of its own beside the store, so
// it never meets SQLite's locks (which a `settings` command or a backup tool takes for moments),
// and the system lets it go however the game ends. A folder that takes no new file holds a store
// nobody can write, so there is nothing to guard.
bool SettingsFile::TakeLock() {
    const std::string name = LockPath(path_).string();
    int& fd = lock_.fd;
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    // Another game that is only starting or ending holds it for a moment: that is worth a wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyMs_);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            Log::Warning("settings store " + path_.string() + ": cannot lock " + name + " (" +
                         std::strerror(errno) + "); another game on this folder would go unnoticed");
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// SQLite deletes a write-ahead log it finds beside a missing or empty store, and such a log may
// hold the latest progress (the store itself deleted or emptied by hand or by a tool): the log is
// kept aside instead, with its index, under the name a damaged store would get. Returns the name
// the log was given, or empty when there was none to keep.
std::filesystem::path SettingsFile::KeepStrayLog() {
    const std::filesystem::path wal = path_.string() + "-wal";
    if (SizeOf(wal) == 0 || (Exists(path_) && SizeOf(path_) > 0)) return {};
    const std::filesystem::path aside = AsideName(path_);
    std::error_code ec;
    std::filesystem::rename(wal, aside.string() + "-wal", ec);
    if (ec)
        throw SettingsError("settings store " + path_.string() + " is missing but its write-ahead log " +
                            wal.string() + " is there and could not be kept aside: " + ec.message());
    const std::filesystem::path shm = path_.string() + "-shm";
    if (Exists(shm)) std::filesystem::rename(shm, aside.string() + "-shm", ec);
    return aside.string() + "-wal";
}

// Every entry of a damaged store that still reads. The keys the game cannot do without are looked
// up one by one first (a lookup walks only the pages on its way, so it gets past damage a scan
// stops at), then the table is scanned from both ends, each scan until the damage stops it.
// `findings` gets SQLite's whole integrity check of the file.
std::vector<SettingsFile::Row> SettingsFile::Salvage(std::string& findings) {
    std::vector<Row> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return rows;
    }
    sqlite3_busy_timeout(db, busyMs_);
    std::vector<std::string> lines;
    if (CheckFindings(db, "PRAGMA integrity_check", lines) == SQLITE_OK &&
        !(lines.size() == 1 && lines[0] == "ok"))
        findings = "integrity check: " + JoinFindings(lines);
    const auto have = [&](std::string_view key) {
        for (const Row& r : rows)
            if (r.key == key) return true;
        return false;
    };
    const auto take = [&](sqlite3_stmt* statement) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const std::string_view name(key ? key : "",
                                    static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        if (have(name)) return;
        const int type = sqlite3_column_type(statement, 1);
        if (type == SQLITE_INTEGER) {
            rows.push_back({std::string(name), Settings::Kind::Int, sqlite3_column_int64(statement, 1), {}});
        } else if (type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            rows.push_back({std::string(name), Settings::Kind::String, 0,
                            std::string(text ? text : "",
                                        static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)))});
        }
    };
    const auto scan = [&](const char* sql, const std::string* key) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return;
        if (key) BindText(statement, 1, *key);
        while (sqlite3_step(statement) == SQLITE_ROW) take(statement);
        sqlite3_finalize(statement);
    };
    for (const std::string& key : Settings::salvageFirst())
        scan("SELECT key, value FROM settings WHERE key = ?1", &key);
    scan("SELECT key, value FROM settings ORDER BY key", nullptr);
    scan("SELECT key, value FROM settings ORDER BY key DESC", nullptr);
    sqlite3_close_v2(db);
    return rows;
}

SettingsFile::OpenResult SettingsFile::Classify(int code, std::string& reason) const {
    if (reason.empty()) reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return OpenResult::Busy;
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
        return OpenResult::Unwritable;
    default:
        // Not a database, damaged, or tables of another shape than ours.
        return OpenResult::NotAStore;
    }
}

// Opens for reading and writing; with `onEntry`, also loads every entry.
SettingsFile::OpenResult SettingsFile::TryOpen(const EntrySink* onEntry, std::string& reason) {
    reason.clear();
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Classify(rc, reason);
    sqlite3_extended_result_codes(db_, 1);
    // Opening during play (Reopen) must not hold the frame; opening at start may wait a little.
    sqlite3_busy_timeout(db_, onEntry ? busyMs_ : 0);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        return OpenResult::Unwritable;
    }
    if (const OpenResult schema = CheckSchema(true, reason); schema != OpenResult::Ok) return schema;
    std::string mode;
    if ((rc = QueryText(db_, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return Classify(rc, reason);
    if (mode != "wal") {
        reason = "could not switch the journal to WAL (still " + mode + ")";
        return OpenResult::Busy;
    }
    for (const std::string& pragma : {std::string("PRAGMA synchronous=NORMAL"), std::string(walSizeLimit),
                                      "PRAGMA wal_autocheckpoint=" + std::to_string(walCheckpointPages)})
        if ((rc = sqlite3_exec(db_, pragma.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
            return Classify(rc, reason);
    try {
        Prepare();
        if (onEntry) Load(*onEntry);
    } catch (const SettingsError& e) {
        reason = e.what();
        return Classify(lastError_, reason);
    }
    // The first commit into an empty write-ahead log writes the log's header and waits for it to
    // reach the disk, half a millisecond of the thread's time: at start rather than in the first
    // frame that saves. Setting the schema's own version number to itself writes nothing new.
    std::string version;
    if (onEntry && QueryText(db_, "PRAGMA user_version", version) == SQLITE_OK)
        sqlite3_exec(db_, ("PRAGMA user_version=" + version).c_str(), nullptr, nullptr, nullptr);
    // Replaces the hook behind wal_autocheckpoint, which stays the way when there is no thread.
    if ((checkpointer_ = Checkpointer::Open(path_)))
        sqlite3_wal_hook(
            db_,
            [](void* checkpointer, sqlite3*, const char*, int pages) {
                static_cast<Checkpointer*>(checkpointer)->Committed(pages);
                return SQLITE_OK;
            },
            checkpointer_.get());
    // Writes during play never wait for another program's lock: a busy store keeps them pending
    // instead. The copying thread can hold the log's write lock for a moment too (when it finds the
    // log's index mid-update and reads it again under the lock); that one is waited out.
    sqlite3_busy_timeout(db_, 0);
    if (checkpointer_)
        sqlite3_busy_handler(
            db_,
            [](void* checkpointer, int tries) {
                if (tries >= 500 || !static_cast<Checkpointer*>(checkpointer)->copying()) return 0;
                std::this_thread::sleep_for(std::chrono::microseconds(20));
                return 1;
            },
            checkpointer_.get());
    struct stat log {};
    if (::stat((path_.string() + "-wal").c_str(), &log) == 0) {
        walInode_ = static_cast<std::uint64_t>(log.st_ino);
        walDevice_ = static_cast<std::uint64_t>(log.st_dev);
    }
    return OpenResult::Ok;
}

// Reads a store that cannot be written, creating nothing beside it: with no write-ahead log left
// behind, the file on disk is all of the store and is read as it lies (so no shared-memory file is
// made, which a read-only store would keep read-only after it is writable again); with a log, SQLite
// reads both the way it always does.
SettingsFile::OpenResult SettingsFile::ReadOnly(const EntrySink& onEntry, std::string& reason) {
    CloseHandle();
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path_, ec);
    if (!std::filesystem::exists(status)) return OpenResult::Ok;
    if (std::filesystem::is_directory(status)) {
        reason = "a folder is in the way";
        return OpenResult::NotAStore;
    }
    const std::filesystem::path wal = path_.string() + "-wal";
    const bool hasLog = std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0;
    const OpenResult result = hasLog ? ReadWith(path_.string(), SQLITE_OPEN_READONLY, onEntry, reason)
                                     : ReadWith("file:" + UriPath(path_) + "?immutable=1",
                                                SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, onEntry, reason);
    return result == OpenResult::Unwritable ? OpenResult::Unreadable : result;
}

SettingsFile::OpenResult SettingsFile::ReadWith(const std::string& name, int flags, const EntrySink& onEntry,
                                                std::string& reason) {
    reason.clear();
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    OpenResult result = OpenResult::Ok;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, busyMs_);
        result = CheckSchema(false, reason);
    } else {
        result = Classify(rc, reason);
    }
    if (result == OpenResult::Ok) {
        try {
            Load(onEntry);
        } catch (const SettingsError& e) {
            reason = e.what();
            result = Classify(lastError_, reason);
        }
    }
    CloseHandle();
    return result;
}

bool SettingsFile::Reopen() {
    if (db_) return true;
    if (heldElsewhere_) return false;
    std::string reason;
    if (TryOpen(nullptr, reason) == OpenResult::Ok) {
        readOnlyReason_.clear();
        return true;
    }
    CloseHandle();
    readOnlyReason_ = reason;
    return false;
}

bool SettingsFile::CanMove() {
    return true;
}

bool SettingsFile::HasMoved() {
    int moved = 0;
    return db_ && sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
           moved != 0;
}

std::filesystem::path SettingsFile::StartOver() {
    // SQLite lets go of a store that has moved without writing anything to the path.
    CloseHandle();
    std::filesystem::path aside;
    std::error_code ec;
    try {
        if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
        // Whatever lies at the path now may be somebody's on purpose (a copy put back by hand):
        // it is kept, and the game's own progress takes its place.
        // The lost store's own log may still lie at the path. It holds nothing memory lacks, but it
        // must not go along with another file: SQLite would lay its pages over that file.
        const std::filesystem::path wal = path_.string() + "-wal";
        struct stat log {};
        if (walInode_ != 0 && ::stat(wal.c_str(), &log) == 0 && log.st_ino == walInode_ &&
            log.st_dev == walDevice_) {
            const std::filesystem::path lost = AsideName(path_, "lost");
            std::filesystem::rename(wal, lost.string() + "-wal", ec);
            const std::filesystem::path shm = path_.string() + "-shm";
            if (Exists(shm)) std::filesystem::rename(shm, lost.string() + "-shm", ec);
        }
        walInode_ = walDevice_ = 0;
        if (Exists(path_))
            aside = MoveAside(path_, "replaced");
        else
            KeepStrayLog();
    } catch (const SettingsError& e) {
        readOnlyReason_ = e.what();
        return aside;
    }
    // The lock went with the folder when that was removed; another game may have taken a new one.
    struct stat held {
    }, now{};
    const std::string lock = LockPath(path_).string();
    if (lock_.fd < 0 || ::fstat(lock_.fd, &held) != 0 || ::stat(lock.c_str(), &now) != 0 ||
        held.st_ino != now.st_ino || held.st_dev != now.st_dev) {
        lock_.Close();
        const int wait = busyMs_;
        busyMs_ = 0;
        const bool mine = TakeLock();
        busyMs_ = wait;
        if (!mine) {
            heldElsewhere_ = true;
            readOnlyReason_ = "the game is open in another window";
            return aside;
        }
    }
    std::string reason;
    if (TryOpen(nullptr, reason) != OpenResult::Ok) {
        CloseHandle();
        readOnlyReason_ = reason;
    } else {
        readOnlyReason_.clear();
    }
    // The log at the path may be another than the one mapped, or none; memory is about to be
    // written whole, so whatever it holds is past.
    std::vector<Row> past;
    changes_ = ChangeLog::Open(
        path_.string() + "-changes", db_ != nullptr, [](auto&&...) {}, past);
    if (changes_) changes_->StartOver();
    return aside;
}

// Reads the schema before anything writes to the file, so a file that is not a store is left exactly
// as it was found.
SettingsFile::OpenResult SettingsFile::CheckSchema(bool mayCreate, std::string& reason) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master", -1, &statement, nullptr);
    bool hasSettings = false;
    int others = 0;
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (name && std::string_view(name) == "settings")
            hasSettings = true;
        else
            ++others;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return Classify(rc, reason);
    if (!hasSettings && others > 0) {
        reason = "it is an SQLite database but holds other tables, not settings";
        return OpenResult::NotAStore;
    }
    if (!hasSettings)
        rc = mayCreate ? sqlite3_exec(db_, createTable, nullptr, nullptr, nullptr) : SQLITE_OK;
    else
        rc = CheckContents(reason);
    return rc == SQLITE_OK ? OpenResult::Ok : Classify(rc, reason);
}
// A settings table that is damaged or has another shape than ours makes the file no store.
int SettingsFile::CheckContents(std::string& reason) {
    std::vector<std::string> findings;
    int rc = CheckFindings(db_, "PRAGMA quick_check(4)", findings);
    if (rc == SQLITE_OK && !(findings.size() == 1 && findings[0] == "ok")) {
        reason = "damaged: " +
                 (findings.empty() ? std::string("the check gave no reason") : JoinFindings(findings));
        return SQLITE_CORRUPT;
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_, "SELECT key, value FROM settings LIMIT 0", nullptr, nullptr, nullptr);
    return rc;
}

void SettingsFile::Prepare() {
    const auto prepare = [this](const char* sql, sqlite3_stmt*& statement) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (rc != SQLITE_OK) Fail(rc, "prepare its statements");
    };
    prepare("INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", put_);
    prepare("DELETE FROM settings WHERE key = ?1", delete_);
    prepare("DELETE FROM settings", deleteAll_);
}

void SettingsFile::Load(const EntrySink& onEntry) {
    sqlite3_stmt* statement = nullptr;
    // A read-only store that was never written has no table yet, which is an empty store.
    if (sqlite3_table_column_metadata(db_, "main", "settings", nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr) != SQLITE_OK)
        return;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const std::string_view key(keyText ? keyText : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        switch (sqlite3_column_type(statement, 1)) {
        case SQLITE_INTEGER:
            onEntry(key, Settings::Kind::Int, sqlite3_column_int64(statement, 1), {});
            break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            onEntry(key, Settings::Kind::String, 0,
                    std::string_view(text ? text : "",
                                     static_cast<std::size_t>(sqlite3_column_bytes(statement, 1))));
            break;
        }
        default:
            Log::Warning("settings store " + path_.string() + ": key \"" + std::string(key) +
                         "\" holds neither an integer nor a text; left as it is and ignored");
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) Fail(rc, "read its entries");
}

void SettingsFile::CloseHandle() {
    // Its connection goes first, so the writer's is the last one and SQLite's own clean-up at close
    // happens where it always has.
    checkpointer_.reset();
    for (sqlite3_stmt** statement : {&put_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

SettingsFile::Result SettingsFile::NotWritable() const {
    return {Result::Kind::ReadOnly, readOnlyReason_.empty() ? "the store is read-only" : readOnlyReason_, {}};
}

SettingsFile::Result SettingsFile::PutInt(std::string_view key, int value) {
    if (!db_) return NotWritable();
    BindText(put_, 1, key);
    sqlite3_bind_int(put_, 2, value);
    return Step(put_);
}

SettingsFile::Result SettingsFile::PutText(std::string_view key, std::string_view value) {
    if (!db_) return NotWritable();
    BindText(put_, 1, key);
    BindText(put_, 2, value);
    return Step(put_);
}

SettingsFile::Result SettingsFile::Delete(std::string_view key) {
    if (!db_) return NotWritable();
    BindText(delete_, 1, key);
    return Step(delete_);
}

SettingsFile::Result SettingsFile::DeleteAll() {
    if (!db_) return NotWritable();
    return Step(deleteAll_);
}

SettingsFile::Result SettingsFile::Begin() {
    return db_ ? Exec("BEGIN IMMEDIATE") : NotWritable();
}

SettingsFile::Result SettingsFile::Commit() {
    return db_ ? Exec("COMMIT") : NotWritable();
}

void SettingsFile::Rollback() {
    if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SettingsFile::Checkpoint() {
    if (db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

SettingsFile::Result SettingsFile::Exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return {};
    return Failure(rc, sqlite3_errmsg(db_));
}

SettingsFile::Result SettingsFile::Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    Result result;
    if (rc != SQLITE_DONE) result = Failure(rc, sqlite3_errmsg(db_));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result;
}

void SettingsFile::Fail(int code, const char* what) {
    lastError_ = code;
    throw SettingsError("settings store " + path_.string() + ": could not " + what + " (" +
                        sqlite3_errmsg(db_) + ")" + (IsBusy(code) ? ", locked by another process" : ""));
}

} // namespace engine
