#pragma once
// Faults of the disk under every SQLite file the process opens, switched on and off on demand: a
// wrapper around SQLite's own file layer, installed as its default, that fails writes (a full disk
// or an I/O error) or reads. Plus the means to look at a store the way a plain user would.
#include <chrono>
#include <filesystem>
#include <functional>

#include <sys/types.h>

namespace engine::test {

class StoreFaults {
public:
    // Installs the wrapper (once per process) and switches every fault off.
    StoreFaults();
    // Switches every fault off again.
    ~StoreFaults();
    StoreFaults(const StoreFaults&) = delete;
    StoreFaults& operator=(const StoreFaults&) = delete;

    // Every write to a file, and every growth of the shared-memory index, fails with this SQLite
    // code (SQLITE_FULL for a full disk, SQLITE_IOERR_WRITE for a failing one); 0 lets them pass.
    void FailWrites(int code);
    // Every read fails with an I/O error.
    void FailReads(bool on);
    // Writes that reached a file since the faults were last switched.
    int writesSeen() const;
};

// Runs `body` as an unprivileged user, so file modes count even when the tests run as root: in a
// child process switched to "nobody" after `owned` (a folder) is handed to that user, or right here
// when the tests already run unprivileged. Returns what `body` returned (its exit status).
int AsPlainUser(const std::filesystem::path& owned, const std::function<int()>& body);

// Another process takes the store's write lock (an open exclusive transaction that writes one
// entry, "other") and holds it until Release, or for `holdFor` when that is given.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& store,
                        std::chrono::milliseconds holdFor = std::chrono::milliseconds::max());
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool held() const { return held_; }
    // Lets go (commits) and waits for the other process to end.
    void Release();

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// Another game on the same store: a process that opens it the way the game does (Settings, with
// its lock), writes "other game" = 1, and keeps it open until Release.
class OtherGame {
public:
    explicit OtherGame(const std::filesystem::path& store);
    ~OtherGame();
    OtherGame(const OtherGame&) = delete;
    OtherGame& operator=(const OtherGame&) = delete;
    bool open() const { return open_; }
    // Closes the store and waits for the other process to end.
    void Release();

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool open_ = false;
};

} // namespace engine::test
