// The store under a failing disk, a lock held by another process, and files it may read but not
// write: progress is loaded where it can be, never moved or replaced, and changes wait pending
// until the file takes them.
#include "platform/store/Settings.h"

#include "platform/core/Log.h"
#include "tests/platform/store/StoreTestSupport.h"
#include "tests/support/store/StoreFaults.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine {
namespace {

using namespace std::chrono_literals;
using test::RawDb;
using test::TempFolder;

// Each test starts from a closed store holding two known keys, and the tests then open it under
// the condition they check. The byte copy taken in SetUp lets a test show that a failed or
// read-only opening changed nothing in the file. StoredOutside shows what has reached the file,
// while Settings::GetString may answer from changes still pending.
class SettingsFaults : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::OpenFile(Store());
        Settings::SetString("CarData", "progress");
        Settings::SetInt("sound", 0);
        Settings::Close();
        bytesBefore = test::ReadFile(Store());
    }
    // The faults are lifted before Close, so closing does not run into the failures the test set
    // up. The timeout is put back because it is a setting of Settings itself and would carry over
    // into later tests. A test may also leave the folder without write permission, and files
    // cannot be removed from such a folder.
    void TearDown() override {
        faults.FailWrites(0);
        faults.FailReads(false);
        Settings::Close();
        Settings::setBusyTimeout(savedTimeout);
        std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    }
    std::filesystem::path Store() const { return folder / Settings::fileName; }
    // Every name in the folder but the store, SQLite's own companions of it, its change log and its
    // lock.
    std::vector<std::string> Strays() const {
        // Any other name left here would mean that the store was moved aside, copied or replaced
        // instead of being left in place.
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = e.path().filename().string();
            if (name != "settings.db" && name != "settings.db-wal" && name != "settings.db-shm" &&
                name != "settings.db-changes" && name != "settings.db.lock")
                found.push_back(name);
        }
        return found;
    }
    std::string StoredOutside(const char* key) {
        RawDb db(Store());
        return db.Query(std::string("SELECT value FROM settings WHERE key = '") + key + "'");
    }

    TempFolder folder;
    test::StoreFaults faults;
    std::string bytesBefore;
    // Read when the fixture is constructed, before a test body can change the timeout.
    std::chrono::milliseconds savedTimeout = Settings::busyTimeout();
};

// Exit codes of the checks run as a plain user, so a failure names the step that went wrong.
enum Step { Done = 0, NotLoaded = 10, SeenWritable, Threw, NotPending, Landed, StillPending, NotStored };

// Both cases follow the same path: load, save without landing, make the place writable, flush,
// then reopen. The first failing check returns its own Step, so 13 (NotPending), for example,
// means that loading worked but the saves were not held as expected.
TEST_F(SettingsFaults, AStoreThatCanBeReadButNotWrittenIsLoadedAndLeftWhereItIs) {
    struct Case {
        const char* name;
        std::filesystem::path locked; // made read-only by the case
        std::filesystem::perms mode;
    };
    // The folder keeps its execute bit, since without it the file inside could not be reached at
    // all. Without the write bit, no new file can be created beside the store.
    const Case cases[] = {
        {"read-only file", Store(),
         std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
             std::filesystem::perms::others_read},
        {"read-only folder", folder.path(),
         std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Permission bits do not stop root, so the checks have to run as a plain user to mean
        // anything when the tests run as root.
        const int step = test::AsPlainUser(folder.path(), [&] {
            std::filesystem::permissions(c.locked, c.mode);
            LogCapture log;
            try {
                Settings::OpenFile(Store());
                // The fallback of 1 differs from the stored 0, so a missing key cannot pass for a
                // loaded one.
                if (Settings::GetString("CarData") != "progress" || Settings::GetInt("sound", 1) != 0)
                    return NotLoaded;
                if (!Settings::unwritable() || Settings::problem().empty() || log.Count(LogLevel::Error) != 1)
                    return SeenWritable;
                // Twenty saves to one key leave a single pending change, the last one, "more 19".
                // The error count must also stay at the one logged on opening.
                for (int i = 0; i < 20; ++i) Settings::SetString("CarData", "more " + std::to_string(i));
                Settings::RetryPending();
            } catch (const std::exception&) {
                return Threw;
            }
            if (Settings::GetString("CarData") != "more 19" || Settings::pendingWrites() != 1 ||
                log.Count(LogLevel::Error) != 1)
                return NotPending;
            // A flush that succeeds here would mean the write got through in spite of the
            // permissions.
            if (Settings::Flush(50ms)) return Landed;
            // Once the file can be written again, the latest change lands.
            std::filesystem::permissions(c.locked, std::filesystem::perms::owner_all);
            if (!Settings::Flush(3s)) return StillPending;
            Settings::Close();
            // Reopening makes the value come from the store rather than from what the earlier
            // session held in memory.
            Settings::OpenFile(Store());
            return Settings::GetString("CarData") == "more 19" ? Done : NotStored;
        });
        EXPECT_EQ(step, Done);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(Strays().empty()) << Strays().front();
        Settings::Close();
        // Back to the starting point for the next case.
        std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
        std::filesystem::permissions(Store(), std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_write);
        Settings::OpenFile(Store());
        Settings::SetString("CarData", "progress");
        Settings::Close();
    }
}

TEST_F(SettingsFaults, AFullDiskAtStartLoadsTheStoreAndTouchesNothing) {
    // Set before OpenFile, so the opening itself meets the full disk.
    faults.FailWrites(SQLITE_FULL);
    LogCapture log;
    Settings::OpenFile(Store());
    EXPECT_EQ(Settings::GetString("CarData"), "progress");
    EXPECT_TRUE(Settings::unwritable());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    Settings::SetString("CarData", "more");
    EXPECT_EQ(Settings::pendingWrites(), 1u);
    EXPECT_FALSE(Settings::Flush(20ms));
    // Just over the second that separates retries, so the RetryPending below is due to try the
    // disk again.
    std::this_thread::sleep_for(1050ms);
    Settings::RetryPending();
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the retries belong to the spell said at the start";
    EXPECT_TRUE(Strays().empty());
    EXPECT_TRUE(test::ReadFile(Store()) == bytesBefore);

    faults.FailWrites(0);
    EXPECT_TRUE(Settings::Flush(2s));
    EXPECT_EQ(StoredOutside("CarData"), "more");
}

// Unlike a store that cannot be written, one that cannot be read must make OpenFile throw. Going
// on with empty settings would look like lost progress.
TEST_F(SettingsFaults, AStoreThatCannotBeReadStopsTheOpeningNamingFileAndReason) {
    faults.FailReads(true);
    try {
        Settings::OpenFile(Store());
        FAIL() << "opened a store that cannot be read";
    } catch (const SettingsError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(Store().string()), std::string::npos) << what;
        EXPECT_NE(what.find("cannot read"), std::string::npos) << what;
    }
    faults.FailReads(false);
    // After the failed opening, Settings must not count itself as backed by a file.
    EXPECT_FALSE(Settings::isFile());
    EXPECT_TRUE(Strays().empty());
    EXPECT_TRUE(test::ReadFile(Store()) == bytesBefore);

    // The same for a file the player may not read at all.
    const int step = test::AsPlainUser(folder.path(), [&] {
        // Here NotLoaded means the opening wrongly succeeded, and Threw means the error did not
        // name the file.
        std::filesystem::permissions(Store(), std::filesystem::perms::none);
        try {
            Settings::OpenFile(Store());
            return NotLoaded;
        } catch (const SettingsError& e) {
            return std::string(e.what()).find(Store().string()) != std::string::npos ? Done : Threw;
        }
    });
    EXPECT_EQ(step, Done);
    EXPECT_TRUE(Strays().empty());
}

TEST_F(SettingsFaults, WritesThatFailDuringPlayWaitAndLandOnceTheDiskRecovers) {
    const std::pair<const char*, int> cases[] = {{"full disk", SQLITE_FULL},
                                                 {"I/O error", SQLITE_IOERR_WRITE}};
    for (const auto& [name, code] : cases) {
        SCOPED_TRACE(name);
        Settings::OpenFile(Store());
        LogCapture log;
        faults.FailWrites(code);
        for (int i = 0; i < 50; ++i) {
            Settings::SetString("CarData", "saved " + std::to_string(i));
            Settings::SetInt("leveNo", i);
            Settings::RetryPending();
        }
        Settings::DeleteKey("sound");
        EXPECT_EQ(Settings::GetString("CarData"), "saved 49");
        EXPECT_FALSE(Settings::HasKey("sound"));
        // A hundred sets and one delete come down to three pending changes, one for each key:
        // CarData, leveNo and the removal of sound.
        EXPECT_EQ(Settings::pendingWrites(), 3u);
        EXPECT_TRUE(Settings::unwritable());
        EXPECT_FALSE(Settings::problem().empty());
        // Retries come about once a second, and a spell of failures is said once, not at each.
        for (int retry = 0; retry < 3; ++retry) {
            std::this_thread::sleep_for(1050ms);
            Settings::RetryPending();
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "said once, not at every save or retry";
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        EXPECT_FALSE(Settings::Flush(20ms));
        EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 1);

        faults.FailWrites(0);
        EXPECT_TRUE(Settings::Flush(2s));
        EXPECT_EQ(Settings::pendingWrites(), 0u);
        EXPECT_TRUE(Settings::problem().empty());
        Settings::SetString("CarData", "after");
        // No flush comes before this read, so it shows that saves go straight to the file again
        // after recovery.
        EXPECT_EQ(StoredOutside("CarData"), "after");
        EXPECT_EQ(StoredOutside("leveNo"), "49");
        EXPECT_EQ(StoredOutside("sound"), "<none>");
        // Puts back the key deleted above, so the next case again has a stored value to delete.
        Settings::SetInt("sound", 0);
        Settings::Close();
    }
}

// Every round has a failed save followed by a successful flush, yet the five rounds must log one
// error. A brief success therefore does not end the spell for logging.
TEST_F(SettingsFaults, ANearlyFullDiskThatTakesASaveNowAndThenIsSaidOnce) {
    Settings::OpenFile(Store());
    LogCapture log;
    for (int i = 0; i < 5; ++i) {
        faults.FailWrites(SQLITE_FULL);
        Settings::SetString("CarData", "saved " + std::to_string(i));
        EXPECT_FALSE(Settings::problem().empty());
        // A checkpoint makes room for one save, and the disk is full again.
        faults.FailWrites(0);
        EXPECT_TRUE(Settings::Flush(2s));
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one spell, said once";
    EXPECT_EQ(StoredOutside("CarData"), "saved 4");
}

// About 9 MB of values pass through one key in 3000 saves. The log is sampled every 100 saves and
// must stay under 2 MiB, which requires it to be reused along the way. The store itself stays
// small because the same row is overwritten.
TEST_F(SettingsFaults, TheWriteAheadLogStaysBoundedUnderSteadySaving) {
    Settings::OpenFile(Store());
    const std::string record(3000, 'r');
    std::uintmax_t largest = 0;
    for (int i = 0; i < 3000; ++i) {
        Settings::SetString("CarData", record + std::to_string(i));
        if (i % 100 == 0) largest = std::max(largest, std::filesystem::file_size(folder / "settings.db-wal"));
    }
    EXPECT_LT(largest, 2u * 1024 * 1024);
    EXPECT_LT(std::filesystem::file_size(Store()), 256u * 1024);
}

TEST_F(SettingsFaults, AStoreLockedDuringPlayNeverHoldsASaveAndTakesTheLatestOnceFree) {
    // Long enough that a save waiting for the lock would stand out.
    Settings::setBusyTimeout(30s);
    Settings::OpenFile(Store());
    test::LockHolder other(Store());
    ASSERT_TRUE(other.held());
    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        Settings::SetString("CarData", "step " + std::to_string(i));
        Settings::RetryPending();
    }
    // One save that waited out the 30 s timeout would already break the 10 s limit for all 200.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "saves waited for the lock";
    EXPECT_EQ(Settings::GetString("CarData"), "step 199");
    EXPECT_EQ(Settings::pendingWrites(), 1u);
    // A lock held elsewhere is reported as a problem, but not as an unwritable store, and it logs
    // no error.
    EXPECT_FALSE(Settings::unwritable());
    EXPECT_FALSE(Settings::problem().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    other.Release();
    EXPECT_TRUE(Settings::Flush(2s));
    EXPECT_EQ(StoredOutside("CarData"), "step 199");
    EXPECT_EQ(StoredOutside("other"), "1"); // theirs is kept too
    EXPECT_TRUE(Settings::problem().empty());
}

} // namespace
} // namespace engine
