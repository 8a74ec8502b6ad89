#pragma once
// Faults of the disk under every SQLite file the process opens, switched on and off on demand: a
// wrapper around SQLite's own file layer, installed as its default, that fails writes (a full disk
// or an I/O error) or reads. Plus the means to look at a store the way a plain user would.
#include <filesystem>
#include <functional>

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

} // namespace engine::test
