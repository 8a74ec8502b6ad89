/*
 * Puts a forwarding layer between SQLite and its default file layer, and forks helper processes
 * that hold a store from outside. Once Install has registered the layer, a file opened through it
 * gets a File wrapped around the real one, and later calls arrive at the functions in `methods`,
 * which pass them on unless writeFault or readFault says otherwise. Those switches are plain
 * globals: they act on all such files at once, and a forked child keeps the values they had at the
 * fork. The holder classes talk to their child over two pipes, one for its answer and one for the
 * release.
 */
#include "tests/support/store/StoreFaults.h"

#include "platform/store/Settings.h"

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine::test {
namespace {

// The SQLite result code that Write returns instead of writing; 0 means writes pass.
int writeFault = 0;
bool readFault = false;
int writes = 0;
sqlite3_vfs* real = nullptr;
sqlite3_vfs faulty{};

// SQLite allocates szOsFile bytes per file and hands them over as a sqlite3_file*. `base` must
// stay the first member for the cast in Of to hold, and the real layer's own file object sits in
// the bytes right after this struct.
struct File {
    sqlite3_file base;
    int mappedRegions; // shared-memory regions that exist already need no new space
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* Of(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}
sqlite3_file* In(sqlite3_file* f) {
    return Of(f)->inner();
}

int Close(sqlite3_file* f) {
    return In(f)->pMethods->xClose(In(f));
}
int Read(sqlite3_file* f, void* data, int n, sqlite3_int64 offset) {
    if (readFault) return SQLITE_IOERR_READ;
    return In(f)->pMethods->xRead(In(f), data, n, offset);
}
int Write(sqlite3_file* f, const void* data, int n, sqlite3_int64 offset) {
    if (writeFault) return writeFault;
    // Counts a write once it is let through, before the real layer's result is known; refused
    // writes are not counted.
    ++writes;
    return In(f)->pMethods->xWrite(In(f), data, n, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return In(f)->pMethods->xTruncate(In(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    return In(f)->pMethods->xSync(In(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return In(f)->pMethods->xFileSize(In(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return In(f)->pMethods->xLock(In(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return In(f)->pMethods->xUnlock(In(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return In(f)->pMethods->xCheckReservedLock(In(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return In(f)->pMethods->xFileControl(In(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return In(f)->pMethods->xSectorSize(In(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return In(f)->pMethods->xDeviceCharacteristics(In(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    File* file = Of(f);
    // Only growth is refused. With mappedRegions at 1, region 0 still maps during a write fault,
    // while region 1 with `extend` set fails as it would on a full disk.
    if (writeFault && extend && region >= file->mappedRegions) return SQLITE_IOERR_SHMSIZE;
    const int rc = In(f)->pMethods->xShmMap(In(f), region, size, extend, out);
    // Without `extend`, a missing region gives SQLITE_OK and a null *out, so the pointer has to be
    // checked before the region counts as existing.
    if (rc == SQLITE_OK && *out && region >= file->mappedRegions) file->mappedRegions = region + 1;
    return rc;
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return In(f)->pMethods->xShmLock(In(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    In(f)->pMethods->xShmBarrier(In(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    Of(f)->mappedRegions = 0;
    return In(f)->pMethods->xShmUnmap(In(f), deleteFlag);
}

// Memory-mapped reads are left out (version 2), so every read passes through Read.
const sqlite3_io_methods methods = {
    .iVersion = 2,
    .xClose = Close,
    .xRead = Read,
    .xWrite = Write,
    .xTruncate = Truncate,
    .xSync = Sync,
    .xFileSize = FileSize,
    .xLock = Lock,
    .xUnlock = Unlock,
    .xCheckReservedLock = CheckReservedLock,
    .xFileControl = FileControl,
    .xSectorSize = SectorSize,
    .xDeviceCharacteristics = DeviceCharacteristics,
    .xShmMap = ShmMap,
    .xShmLock = ShmLock,
    .xShmBarrier = ShmBarrier,
    .xShmUnmap = ShmUnmap,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = Of(f);
    file->mappedRegions = 0;
    // Zeroed so that pMethods reads as null below if the real open fails before setting it.
    std::memset(file->inner(), 0, static_cast<std::size_t>(real->szOsFile));
    const int rc = real->xOpen(real, name, file->inner(), flags, outFlags);
    // A failed xOpen may still leave pMethods set, which means the file wants closing. SQLite sees
    // only the outer file, whose pMethods becomes null on failure, so it will not call Close and
    // the inner file has to be closed here.
    if (rc != SQLITE_OK && file->inner()->pMethods) file->inner()->pMethods->xClose(file->inner());
    f->pMethods = rc == SQLITE_OK ? &methods : nullptr;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return real->xDelete(real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real->xAccess(real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return real->xFullPathname(real, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return real->xDlOpen(real, name);
}
void DlError(sqlite3_vfs*, int n, char* out) {
    real->xDlError(real, n, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return real->xDlSym(real, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
    real->xDlClose(real, handle);
}
int Randomness(sqlite3_vfs*, int n, char* out) {
    return real->xRandomness(real, n, out);
}
int Sleep(sqlite3_vfs*, int micros) {
    return real->xSleep(real, micros);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return real->xCurrentTime(real, out);
}
int GetLastError(sqlite3_vfs*, int n, char* out) {
    return real->xGetLastError(real, n, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return real->xCurrentTimeInt64(real, out);
}

void Install() {
    // A second pass would find `faulty` as the default and store it in `real`, and each call would
    // then forward to itself without end.
    if (real) return;
    real = sqlite3_vfs_find(nullptr);
    faulty.iVersion = 2;
    // Room for the wrapper and, behind it, whatever the real layer needs for its own file object.
    faulty.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    faulty.mxPathname = real->mxPathname;
    faulty.zName = "scrapyard-faults";
    faulty.xOpen = Open;
    faulty.xDelete = Delete;
    faulty.xAccess = Access;
    faulty.xFullPathname = FullPathname;
    faulty.xDlOpen = DlOpen;
    faulty.xDlError = DlError;
    faulty.xDlSym = DlSym;
    faulty.xDlClose = DlClose;
    faulty.xRandomness = Randomness;
    faulty.xSleep = Sleep;
    faulty.xCurrentTime = CurrentTime;
    faulty.xGetLastError = GetLastError;
    faulty.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 1 makes this the default, so connections opened without naming a layer use it.
    // Connections already open keep the layer they started with.
    sqlite3_vfs_register(&faulty, 1);
}

} // namespace

StoreFaults::StoreFaults() {
    Install();
    FailWrites(0);
    FailReads(false);
}

StoreFaults::~StoreFaults() {
    FailWrites(0);
    FailReads(false);
}

// Switching in either direction restarts the count, so read writesSeen before the next switch.
void StoreFaults::FailWrites(int code) {
    writeFault = code;
    writes = 0;
}

void StoreFaults::FailReads(bool on) {
    readFault = on;
}

int StoreFaults::writesSeen() const {
    return writes;
}

// Results 90 to 93 report a failed setup step (entries, folder, fork, switching user), so `body`
// should return other values to be told apart from them.
int AsPlainUser(const std::filesystem::path& owned, const std::function<int()>& body) {
    if (::geteuid() != 0) return body();
    constexpr uid_t nobody = 65534;
    // lchown changes a symbolic link itself and not its target, which keeps the change of owner
    // inside the folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(owned))
        if (::lchown(entry.path().c_str(), nobody, nobody) != 0) return 90;
    if (::lchown(owned.c_str(), nobody, nobody) != 0) return 91;
    const pid_t child = ::fork();
    if (child < 0) return 92;
    if (child == 0) {
        // The group goes first: after setuid the process no longer has the right to change it.
        // _exit then ends the child without running the exit handlers and buffer flushes copied
        // from the test process.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(93);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status keeps only the low 8 bits of what `body` returned. A child ended by a signal
    // gives 128 plus its number, so SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

namespace {

// Forks a child that runs `hold` (true when it got what it should hold), tells the parent, keeps it
// until told to let go or `waitMs` pass (-1: no limit), then runs `letGo`. Returns what `hold` said.
bool ForkHolder(pid_t& child, int& release, const std::function<bool()>& hold, int waitMs,
                const std::function<void()>& letGo) {
    // A holder that let go on its own has closed its end; telling it again must not end the tests.
    ::signal(SIGPIPE, SIG_IGN);
    // `up` carries the child's one-byte answer and `down` the parent's one-byte release; each side
    // closes the ends it does not use.
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) return false;
    child = ::fork();
    if (child == 0) {
        ::close(up[0]);
        ::close(down[1]);
        const char byte = hold() ? 'y' : 'n';
        if (::write(up[1], &byte, 1) != 1) ::_exit(2);
        // poll also returns when the write end of `down` is closed, so a parent that dies does not
        // leave the child holding the store.
        pollfd wait{down[0], POLLIN, 0};
        ::poll(&wait, 1, waitMs);
        letGo();
        ::_exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    release = down[1];
    char byte = 0;
    // This blocks until `hold` has finished, so the caller knows the outcome on return. A child
    // that dies before answering gives end of file, which counts as not held.
    const bool held = ::read(up[0], &byte, 1) == 1 && byte == 'y';
    ::close(up[0]);
    return held;
}

void ReleaseHolder(pid_t& child, int release) {
    // Covers a child that was never started (-1) and one already released (0), so the destructor
    // can follow an explicit Release.
    if (child <= 0) return;
    const char byte = 'x';
    // The write fails when the child has already closed its end. The kill cannot hit a stranger,
    // since the pid stays reserved until waitpid collects it.
    if (::write(release, &byte, 1) != 1) ::kill(child, SIGKILL);
    ::close(release);
    ::waitpid(child, nullptr, 0);
    child = 0;
}

} // namespace

LockHolder::LockHolder(const std::filesystem::path& store, std::chrono::milliseconds holdFor) {
    sqlite3* db = nullptr;
    // poll takes -1 as no limit, so the default max() must not go through the narrowing cast; 200
    // ms simply becomes 200.
    const int waitMs = holdFor == std::chrono::milliseconds::max() ? -1 : static_cast<int>(holdFor.count());
    // Both lambdas run in the child, inside this constructor call, so they share the child's copy
    // of `db`; the parent's copy stays null.
    held_ = ForkHolder(
        child_, release_,
        [&] {
            // The settings table must exist already, or the INSERT fails and held() is false.
            return sqlite3_open(store.c_str(), &db) == SQLITE_OK &&
                   sqlite3_exec(db, "BEGIN EXCLUSIVE; INSERT OR REPLACE INTO settings VALUES('other', 1)",
                                nullptr, nullptr, nullptr) == SQLITE_OK;
        },
        waitMs,
        [&] {
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
}

LockHolder::~LockHolder() {
    Release();
}

void LockHolder::Release() {
    ReleaseHolder(child_, release_);
}

OtherGame::OtherGame(const std::filesystem::path& store) {
    open_ = ForkHolder(
        child_, release_,
        [&] {
            // An exception must not leave the child's `hold`, or it would unwind into the child's
            // copy of the running test; it becomes a "no" instead.
            try {
                Settings::OpenFile(store);
                Settings::SetInt("other game", 1);
                return Settings::pendingWrites() == 0 && !Settings::heldElsewhere();
            } catch (...) {
                return false;
            }
        },
        -1, [] { Settings::Close(); });
}

OtherGame::~OtherGame() {
    Release();
}

void OtherGame::Release() {
    ReleaseHolder(child_, release_);
}

} // namespace engine::test
