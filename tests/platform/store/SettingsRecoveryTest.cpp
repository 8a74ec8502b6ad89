// The store when something other than a write goes wrong: a second game on the same store, the
// file deleted or replaced while it is open, a write-ahead log left without its store, and a
// damaged store whose rows still read. In each, no progress is lost and nobody is left guessing.
#include "platform/store/Settings.h"

#include "platform/core/Log.h"
#include "tests/platform/store/StoreTestSupport.h"
#include "tests/support/store/StoreFaults.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <thread>

namespace engine {
namespace {

using namespace std::chrono_literals;
using test::RawDb;
using test::TempFolder;

// Settings is reached through static calls, so its open store, busy timeout and salvage list
// outlive a single test. The fixture saves the timeout when it is constructed, before the test
// body can change it, and TearDown puts everything back.
class SettingsRecovery : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the store is closed while its folder still exists;
    // TempFolder removes the folder afterwards.
    void TearDown() override {
        Settings::Close();
        Settings::setBusyTimeout(savedTimeout);
        Settings::setSalvageFirst({});
    }
    std::filesystem::path Store() const { return folder / Settings::fileName; }
    // Names in the folder that start with `prefix`.
    std::vector<std::filesystem::path> Named(const std::string& prefix) const {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
        // A directory is listed in no fixed order. Sorting lets a test pick a name by index, as
        // the write-ahead log test does when it expects "-shm" before "-wal".
        std::sort(found.begin(), found.end());
        return found;
    }
    std::string StoredOutside(const std::string& key) {
        RawDb db(Store());
        return db.Query("SELECT value FROM settings WHERE key = '" + key + "'");
    }
    // Leaves a closed store with known progress, so that whoever opens it next finds it free.
    void Fill() {
        Settings::OpenFile(Store());
        Settings::SetString("CarData", "progress");
        Settings::SetInt("leveNo", 3);
        Settings::Close();
    }

    TempFolder folder;
    std::chrono::milliseconds savedTimeout = Settings::busyTimeout();
};

TEST_F(SettingsRecovery, ASecondGameOnTheStorePlaysOnItsProgressAndNeverWritesIt) {
    Fill();
    Settings::setBusyTimeout(100ms);
    test::OtherGame first(Store());
    ASSERT_TRUE(first.open());
    LogCapture log;
    Settings::OpenFile(Store());
    EXPECT_TRUE(Settings::heldElsewhere());
    EXPECT_EQ(Settings::GetString("CarData"), "progress") << "the second game plays on the stored progress";
    EXPECT_EQ(Settings::problem(), "the game is open in another window");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // These sets change what the second game reads back from memory, while the file must keep the
    // first game's values.
    for (int i = 0; i < 10; ++i) Settings::SetString("CarData", "second " + std::to_string(i));
    Settings::SetInt("leveNo", 9);
    EXPECT_EQ(Settings::GetString("CarData"), "second 9");
    const auto start = std::chrono::steady_clock::now();
    // The write cannot land while the store belongs to someone else, so Flush has to answer false
    // well before its five seconds are up.
    EXPECT_FALSE(Settings::Flush(5s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "nothing to wait for";

    // Not even once the first game has gone: its progress is the one that counts.
    first.Release();
    std::this_thread::sleep_for(1100ms);
    Settings::RetryPending();
    // Ten sets of CarData and one of leveNo leave two pending writes: they are counted by key, not
    // by call.
    EXPECT_EQ(Settings::pendingWrites(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "said once, at the start";
    Settings::Close();
    EXPECT_EQ(StoredOutside("CarData"), "progress");
    EXPECT_EQ(StoredOutside("leveNo"), "3");
    // Nothing in this test sets this key, so the row shows that what the first holder wrote is
    // still there too.
    EXPECT_EQ(StoredOutside("other game"), "1");

    // With the store free again, a game owns it as usual.
    Settings::OpenFile(Store());
    EXPECT_FALSE(Settings::heldElsewhere());
    Settings::SetString("CarData", "mine");
    EXPECT_EQ(Settings::pendingWrites(), 0u);
    EXPECT_EQ(StoredOutside("CarData"), "mine");
}

using Mishap = void (*)(const std::filesystem::path& store);

// On POSIX systems a removed file stays usable through handles already open, so the open
// connection goes on writing without an error, into a file that no path leads to.
void DeleteTheStore(const std::filesystem::path& store) {
    std::filesystem::remove(store);
}
// The empty suffix names the store itself. Removing a name that does not exist is not an error, so
// this also works when the log or its index is absent.
void DeleteStoreAndLog(const std::filesystem::path& store) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store.string() + suffix);
}
void DeleteTheFolder(const std::filesystem::path& store) {
    std::filesystem::remove_all(store.parent_path());
}
void ReplaceTheStore(const std::filesystem::path& store) {
    const std::filesystem::path other = store.string() + ".copy";
    {
        // The inner scope closes this connection before the rename, so the copy is complete and
        // nobody holds it open.
        RawDb db(other);
        db.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                "INSERT INTO settings VALUES('CarData', 'an old copy')");
    }
    // The rename puts another file at the same path in one step. The open connection still has the
    // old file, so the path exists but leads elsewhere, and a check for mere existence would miss
    // it.
    std::filesystem::rename(other, store);
}

// In each case two keys are written, the mishap happens, and one key is written again.
// RetryPending must then notice that the path no longer leads to the open file and put the whole
// of memory there.
TEST_F(SettingsRecovery, AStoreDeletedOrReplacedWhileOpenIsWrittenAgainFromMemory) {
    const std::pair<const char*, Mishap> cases[] = {{"store deleted", DeleteTheStore},
                                                    {"store and its log deleted", DeleteStoreAndLog},
                                                    {"folder deleted", DeleteTheFolder},
                                                    {"store replaced", ReplaceTheStore}};
    for (const auto& [name, mishap] : cases) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        Settings::OpenFile(Store());
        Settings::SetString("CarData", "before");
        Settings::SetInt("leveNo", 4);
        // Taken before the mishap, so that a different serial afterwards can only come from a
        // notice raised in between.
        const std::uint32_t notices = Settings::noticeSerial();
        LogCapture log;
        mishap(Store());
        // Written into the lost file, as far as SQLite can tell.
        Settings::SetString("CarData", "after");
        // Nothing is pending at this point, so a RetryPending that looked only at pending writes
        // would never find the loss.
        EXPECT_EQ(Settings::pendingWrites(), 0u);
        std::this_thread::sleep_for(1100ms);
        Settings::RetryPending();

        EXPECT_EQ(StoredOutside("CarData"), "after");
        // leveNo was not touched after the mishap. Finding 4 here shows that all entries are
        // written again, not just the latest change.
        EXPECT_EQ(StoredOutside("leveNo"), "4");
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << (log.lines().empty() ? "" : log.lines().back().text);
        EXPECT_NE(Settings::noticeSerial(), notices);
        EXPECT_FALSE(Settings::notice().empty());
        // The function pointer tells which case is running. Only a replacement leaves a foreign
        // file at the path, and that file must survive under a new name which the log mentions.
        if (mishap == ReplaceTheStore) {
            const auto kept = Named("settings.db.replaced-");
            ASSERT_EQ(kept.size(), 1u);
            RawDb db(kept[0]);
            EXPECT_EQ(db.Query("SELECT value FROM settings WHERE key = 'CarData'"), "an old copy");
            EXPECT_TRUE(log.Contains(kept[0].string()));
            EXPECT_EQ(db.Query("PRAGMA integrity_check"), "ok") << "the copy was kept without the lost log";
        }
        // Later changes land in the new file as usual.
        Settings::SetInt("leveNo", 5);
        EXPECT_EQ(StoredOutside("leveNo"), "5");
        Settings::Close();
    }
}

// There is no pause and no RetryPending here, unlike in the test above: Flush, even with no time
// to wait, must itself notice the missing file and write the entries again before it answers true.
TEST_F(SettingsRecovery, TheEndOfARunLooksForALostStoreAtOnce) {
    Settings::OpenFile(Store());
    Settings::SetString("CarData", "kept");
    std::filesystem::remove(Store());
    EXPECT_TRUE(Settings::Flush(0ms));
    EXPECT_EQ(StoredOutside("CarData"), "kept");
}

TEST_F(SettingsRecovery, AWriteAheadLogBesideAMissingOrEmptyStoreIsKeptAside) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty store" : "missing store");
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        // A game killed while playing leaves its latest writes in the log.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, which skips Close and all destructors. The connection is
        // never shut down, so its last writes stay in the log instead of being moved into the
        // store. The exit code is 0 only if the write reached the file.
        if (child == 0) {
            Settings::OpenFile(Store());
            Settings::SetString("CarData", "latest");
            ::_exit(Settings::pendingWrites() == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Without a child that ended normally with its write done, the rest of the test would
        // prove nothing.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Read before the store is opened again, to compare byte for byte with the file moved
        // aside.
        const std::string log = test::ReadFile(Store().string() + "-wal");
        ASSERT_FALSE(log.empty());
        if (empty)
            test::WriteFile(Store(), "");
        else
            std::filesystem::remove(Store());

        LogCapture messages;
        Settings::OpenFile(Store());
        const auto kept = Named("settings.db.unreadable-");
        ASSERT_EQ(kept.size(), 2u) << "the log and its index";
        // The last four characters tell the log from its index; after sorting, "-shm" comes first
        // and "-wal" second.
        EXPECT_EQ(kept[1].filename().string().substr(kept[1].filename().string().size() - 4), "-wal");
        EXPECT_TRUE(test::ReadFile(kept[1]) == log) << "the log is kept as it was";
        EXPECT_TRUE(messages.Contains(kept[1].string()));
        EXPECT_FALSE(Settings::notice().empty());
        Settings::SetString("fresh", "yes");
        EXPECT_EQ(StoredOutside("fresh"), "yes");
        Settings::Close();
    }
}

// A store of many entries, the record among them, with some pages overwritten.
void DamagedPages(const std::filesystem::path& store) {
    Settings::OpenFile(store);
    Settings::SetString("CarData", "the record");
    // 200 values of 2000 bytes make about 400,000 bytes, far more than the 24,576 at which the
    // damage below ends.
    for (int i = 0; i < 200; ++i) Settings::SetString("key" + std::to_string(i), std::string(2000, 'x'));
    // Closing first brings the writes out of the log into the store file, which is the file read
    // and changed next.
    Settings::Close();
    std::string bytes = test::ReadFile(store);
    // Overwrites bytes 12288 to 24575, the fourth to sixth blocks of 4096. The header at the start
    // stays whole, so the file still looks like a database; the size check keeps the loop inside a
    // shorter file.
    for (std::size_t i = 3 * 4096; i < 6 * 4096 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    test::WriteFile(store, bytes);
}

// A store whose header is off by one bit in a count the rows never need: every row reads.
void HeaderBitFlip(const std::filesystem::path& store) {
    Settings::OpenFile(store);
    Settings::SetString("CarData", "the record");
    for (int i = 0; i < 40; ++i) Settings::SetString("key" + std::to_string(i), std::string(2000, 'x'));
    // Removes key10 to key19, which leaves 30 of the 40 keys and gives the file free pages to
    // count.
    for (int i = 10; i < 20; ++i) Settings::DeleteKey("key" + std::to_string(i));
    Settings::Close();
    std::string bytes = test::ReadFile(store);
    // The count is stored with its high byte first, at offset 36. Flipping the lowest bit of that
    // byte shifts the count by 16,777,216, which the integrity check notices though no row is
    // touched.
    bytes[36] = static_cast<char>(bytes[36] ^ 1); // the count of free pages
    test::WriteFile(store, bytes);
}

TEST_F(SettingsRecovery, ADamagedStoreCarriesEveryRowThatStillReadsIntoTheFreshOne) {
    const std::pair<const char*, Mishap> cases[] = {{"pages overwritten", DamagedPages},
                                                    {"a bit of the header flipped", HeaderBitFlip}};
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        damage(Store());
        // What still reads, as a plain reader sees it.
        std::vector<std::pair<std::string, std::string>> readable;
        {
            // Read before OpenFile, which moves the damaged file away. These rows are the least
            // that must be carried over.
            RawDb db(Store());
            for (int i = 0; i < 200; ++i) {
                const std::string key = "key" + std::to_string(i);
                const std::string value = db.Query("SELECT value FROM settings WHERE key = '" + key + "'");
                if (value != "<none>") readable.emplace_back(key, value);
            }
        }
        Settings::setSalvageFirst({"CarData"});
        LogCapture log;
        Settings::OpenFile(Store());
        EXPECT_EQ(Settings::GetString("CarData"), "the record");
        for (const auto& [key, value] : readable) EXPECT_EQ(Settings::GetString(key), value) << key;
        if (damage == HeaderBitFlip) {
            // 40 keys written less 10 deleted.
            EXPECT_EQ(readable.size(), 30u) << "every row reads";
        }
        // The whole of SQLite's findings, not a bare "damaged".
        EXPECT_TRUE(log.Contains("integrity check: "));
        EXPECT_FALSE(log.Contains("damaged: ;")) << "a finding without its reason";
        EXPECT_FALSE(log.Contains("damaged: )"));
        EXPECT_EQ(Named("settings.db.unreadable-").size() > 0, true);
        // The rows carried over must already be in the fresh file, not waiting in memory for a
        // later write.
        EXPECT_EQ(Settings::pendingWrites(), 0u);
        Settings::Close();

        // The fresh file holds it all.
        EXPECT_EQ(StoredOutside("CarData"), "the record");
        for (const auto& [key, value] : readable) EXPECT_EQ(StoredOutside(key), value) << key;
    }
}

} // namespace
} // namespace engine
