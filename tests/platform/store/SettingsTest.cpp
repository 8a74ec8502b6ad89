/*
 * Checks the settings store through its own static calls and, where a file is involved, through a
 * raw SQLite connection that sees just what was committed. The first suite runs the same cases on
 * memory, on a file, and on a file closed and reopened before the checks. The second covers what
 * only a file can do: create folders, skip needless writes, move a foreign file aside, and cope
 * with locks. Settings is state shared by the whole process, so both fixtures close it in
 * TearDown, before their temporary folder is removed.
 */
#include "platform/store/Settings.h"

#include "platform/core/Log.h"
#include "tests/platform/store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace engine {
namespace {

using test::RawDb;
using test::TempFolder;

// The values index backendNames, so both lists must keep the same order.
enum class Backend { Memory, File, FileReopened };
const char* const backendNames[] = {"Memory", "File", "FileReopened"};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so a
// failing test shows the backend by name.
void PrintTo(Backend b, std::ostream* out) {
    *out << backendNames[static_cast<int>(b)];
}

// The same behaviour on every backend; FileReopened closes and reopens the file before looking, so
// what is checked is what reached the disk.
class SettingsBackends : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Memory)
            Settings::UseMemory();
        else
            Settings::OpenFile(folder / Settings::fileName);
    }
    void TearDown() override { Settings::Close(); }
    // Does nothing for Memory and File. Closing the memory backend would drop its entries, so a
    // test can call this on any backend between writing and checking.
    void Reopen() {
        if (GetParam() != Backend::FileReopened) return;
        Settings::Close();
        Settings::OpenFile(folder / Settings::fileName);
    }
    TempFolder folder;
};

TEST_P(SettingsBackends, AKeyHoldsOneKindAndOtherwiseGivesTheFallback) {
    Settings::SetInt("leveNo", 3);
    Settings::SetString("CarData", "{}");
    Settings::SetString("digits", "123");
    // "switched" goes from integer to text and "flipped" from text to integer. The later set must
    // replace both value and kind, not leave two values under one key.
    Settings::SetInt("switched", 1);
    Settings::SetString("switched", "now a text");
    Settings::SetString("flipped", "was a text");
    Settings::SetInt("flipped", -4);
    Settings::SetInt("Sound", 0);
    Reopen();
    // 7 and "fb" are the fallbacks passed below, so in a row of the table they mean that the key
    // does not hold that kind.
    struct Case {
        const char* key;
        int asInt;
        const char* asString;
        bool present;
    };
    // "digits" holds the text 123, and GetInt still gives 7: text is not converted. "Sound" holds
    // 0, which is a stored value and not a missing one. "sound" and "leveno" are absent because
    // keys differ by case.
    const Case cases[] = {
        {"leveNo", 3, "fb", true},           {"CarData", 7, "{}", true},  {"digits", 7, "123", true},
        {"switched", 7, "now a text", true}, {"flipped", -4, "fb", true}, {"Sound", 0, "fb", true},
        {"sound", 7, "fb", false},           {"leveno", 7, "fb", false},  {"", 7, "fb", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Settings::GetInt(c.key, 7), c.asInt) << c.key;
        EXPECT_EQ(Settings::GetString(c.key, "fb"), c.asString) << c.key;
        EXPECT_EQ(Settings::HasKey(c.key), c.present) << c.key;
    }
    // With no fallback given, a missing key reads as 0 or as empty text.
    EXPECT_EQ(Settings::GetInt("missing"), 0);
    EXPECT_EQ(Settings::GetString("missing"), "");
}

TEST_P(SettingsBackends, DeletesOneKeyOrAll) {
    Settings::SetInt("a", 1);
    Settings::SetString("b", "two");
    Settings::SetInt("c", 3);
    Settings::DeleteKey("b");
    // Deleting a key that does not exist must do nothing; the count of two below would show a
    // stray entry or a lost one.
    Settings::DeleteKey("never there");
    Reopen();
    EXPECT_TRUE(Settings::HasKey("a"));
    EXPECT_FALSE(Settings::HasKey("b"));
    EXPECT_EQ(Settings::GetString("b", "gone"), "gone");
    EXPECT_EQ(Settings::Entries().size(), 2u);
    Settings::DeleteAll();
    Reopen();
    EXPECT_TRUE(Settings::Entries().empty());
    // After DeleteAll the store must still take new values, so this catches a deletion that
    // removes more than the rows.
    Settings::SetInt("a", 5);
    Reopen();
    EXPECT_EQ(Settings::GetInt("a"), 5);
}

TEST_P(SettingsBackends, AnyTextRoundTripsUnchanged) {
    std::string everyByte;
    // The 255 byte values from 1 to 255, in order, which together are not valid UTF-8. The text
    // must come back byte for byte, as a value and as a key.
    for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
    std::string big;
    // Adds whole lines until the text has at least 102,400 bytes, with quotes of both kinds
    // throughout.
    for (int i = 0; big.size() < 100 * 1024; ++i)
        big += "line " + std::to_string(i) + " \"quoted\" 'single'\n";
    // The awkward inputs are SQL in a value, characters beyond ASCII, raw bytes, a large text, an
    // empty key, an empty value, and text that looks like statement parameters. They are all
    // written before any is read, so one that disturbed another would show.
    const std::pair<std::string, std::string> cases[] = {
        {"quote'key\"", "it's \"quoted\"'); DROP TABLE settings; --"},
        {"Grüße", "трактор 🚜 ✓ 廃車"},
        {"bytes", everyByte},
        {everyByte, "a key of every byte"},
        {"big", big},
        {"", "under the empty key"},
        {"empty", ""},
        {"CarData", R"({"money":0,"iron":0,"part":0,"speed":8.50,"Bridge":{"Bridge1":100}})"},
        {"?1 :name %s", "?2 @x $y %n"},
    };
    for (const auto& [key, value] : cases) Settings::SetString(key, value);
    Reopen();
    for (const auto& [key, value] : cases) {
        // The fallback tells a missing key from one that holds empty text. Comparing inside
        // EXPECT_TRUE keeps a failure from printing 100 KB of text, so the message gives the key's
        // size instead.
        EXPECT_TRUE(Settings::GetString(key, "<fallback>") == value) << "key of " << key.size() << " bytes";
    }
    EXPECT_EQ(Settings::Entries().size(), std::size(cases));
}

// The keys are set as b, a, C and must come back as C, a, b: order goes by byte value, where
// capitals precede small letters. The two integers are the ends of the int range, so a value cut
// short or changed in sign would show.
TEST_P(SettingsBackends, ListsEveryKeyWithItsKindInKeyOrder) {
    Settings::SetString("b", "text");
    Settings::SetInt("a", INT_MIN);
    Settings::SetInt("C", INT_MAX);
    Reopen();
    const std::vector<Settings::Entry> entries = Settings::Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "C");
    EXPECT_EQ(entries[0].kind, Settings::Kind::Int);
    EXPECT_EQ(entries[0].intValue, INT_MAX);
    EXPECT_EQ(entries[1].key, "a");
    EXPECT_EQ(entries[1].intValue, INT_MIN);
    EXPECT_EQ(entries[2].key, "b");
    EXPECT_EQ(entries[2].kind, Settings::Kind::String);
    EXPECT_EQ(entries[2].text, "text");
}

INSTANTIATE_TEST_SUITE_P(Store, SettingsBackends,
                         ::testing::Values(Backend::Memory, Backend::File, Backend::FileReopened),
                         [](const auto& param) {
                             // The returned text becomes part of the test's name, where GoogleTest
                             // allows only letters, digits and underscores. The default branch
                             // stands for FileReopened and gives the lambda a result on every
                             // path.
                             switch (param.param) {
                             case Backend::Memory:
                                 return "Memory";
                             case Backend::File:
                                 return "File";
                             default:
                                 return "FileReopened";
                             }
                         });

// The busy timeout is saved at construction and put back after each test, since some tests shorten
// it and the setting is shared.
class SettingsFileStore : public ::testing::Test {
protected:
    void TearDown() override {
        Settings::Close();
        Settings::setBusyTimeout(savedTimeout);
    }
    std::filesystem::path Store() const { return folder / Settings::fileName; }
    // The names beside the store that hold a file moved aside.
    std::vector<std::filesystem::path> MovedAside() const {
        // Leaves out names containing "-wal" or "-shm", so a store moved together with its log and
        // index counts as one.
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            if (e.path().filename().string().rfind("settings.db.unreadable-", 0) == 0 &&
                e.path().filename().string().find("-wal") == std::string::npos &&
                e.path().filename().string().find("-shm") == std::string::npos)
                found.push_back(e.path());
        return found;
    }
    TempFolder folder;
    std::chrono::milliseconds savedTimeout = Settings::busyTimeout();
};

TEST_F(SettingsFileStore, CreatesItsFoldersAndWritesEverySetThroughAtOnce) {
    // None of the three folders exists yet, so OpenFile has to create the whole chain.
    const std::filesystem::path path = folder / "deep/er/still/settings.db";
    Settings::OpenFile(path);
    EXPECT_TRUE(Settings::isFile());
    EXPECT_EQ(Settings::filePath(), path);
    Settings::SetString("k", "v");
    Settings::SetInt("n", 42);
    // Opened while Settings still has the file, so finding the values here shows that each set was
    // committed without waiting for Close.
    RawDb outside(path);
    EXPECT_EQ(outside.Query("SELECT value FROM settings WHERE key = 'k'"), "v");
    // The integer must be stored as one and not as text, since the kind of a key is read back from
    // the file.
    EXPECT_EQ(outside.Query("SELECT typeof(value) FROM settings WHERE key = 'n'"), "integer");
    EXPECT_EQ(outside.Query("PRAGMA journal_mode"), "wal");
}

TEST_F(SettingsFileStore, MemoryAndCloseLeaveTheFileAsItWas) {
    Settings::OpenFile(Store());
    Settings::SetInt("kept", 1);
    // Switching to memory starts empty: the file's entries are not carried over, and what is set
    // here must neither reach the file nor outlast Close.
    Settings::UseMemory();
    EXPECT_FALSE(Settings::isFile());
    EXPECT_FALSE(Settings::HasKey("kept"));
    Settings::SetInt("only in memory", 2);
    Settings::Close();
    EXPECT_FALSE(Settings::HasKey("only in memory"));
    Settings::OpenFile(Store());
    EXPECT_EQ(Settings::GetInt("kept"), 1);
    EXPECT_FALSE(Settings::HasKey("only in memory"));
}

// A value equal to what memory holds is not written again; memory must then stand for the file
// exactly, which an integer too wide for 32 bits only seems to.
TEST_F(SettingsFileStore, ASetOfTheValueAlreadyHeldWritesNothingUnlessTheFileHoldsOtherwise) {
    {
        RawDb db(Store());
        // 1099511627776 is 2 to the power of 40, too wide for an int, so reading it gives INT_MAX
        // while the file holds something else.
        db.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                "INSERT INTO settings VALUES('wide', 1099511627776)");
    }
    Settings::OpenFile(Store());
    Settings::SetString("k", "v");
    Settings::SetInt("n", 7);
    RawDb outside(Store());
    // This number changes on a connection when another connection commits a change. It means
    // something only when compared on the same connection, so `outside` stays open across both
    // readings.
    const std::string version = outside.Query("PRAGMA data_version");
    Settings::SetString("k", "v");
    Settings::SetInt("n", 7);
    EXPECT_EQ(outside.Query("PRAGMA data_version"), version) << "an unchanged value was written again";
    ASSERT_EQ(Settings::GetInt("wide"), INT_MAX);
    // Memory seems to hold this value already, but the file still has the wide number. Skipping
    // the write here would leave the two different for good.
    Settings::SetInt("wide", INT_MAX);
    EXPECT_EQ(outside.Query("SELECT value FROM settings WHERE key = 'wide'"), std::to_string(INT_MAX));
    Settings::SetString("k", "w");
    EXPECT_EQ(outside.Query("SELECT value FROM settings WHERE key = 'k'"), "w");
}

// What sits where the store should be, made by each case.
using Fixture = void (*)(const std::filesystem::path& store);

void Garbage(const std::filesystem::path& store) {
    test::WriteFile(store, "this is not a database, just text\n");
}

// A sound SQLite file without a settings table, so the store has to judge by content and not just
// by whether SQLite can open it.
void SomeoneElsesDatabase(const std::filesystem::path& store) {
    RawDb db(store);
    db.Exec("CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO photos(name) VALUES('cat')");
}

void DamagedStore(const std::filesystem::path& store) {
    Settings::OpenFile(store);
    for (int i = 0; i < 200; ++i) Settings::SetString("key" + std::to_string(i), std::string(2000, 'x'));
    // Closed before the bytes are read, so that the rows are in the store file and not in its log.
    Settings::Close();
    std::string bytes = test::ReadFile(store);
    // Damages bytes 12288 to 24575 and leaves the header alone, so the damage lies deeper than the
    // first look at the file.
    for (std::size_t i = 3 * 4096; i < 6 * 4096 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    test::WriteFile(store, bytes);
}

// The folder is not empty, so its content can be checked afterwards; deleting it instead of moving
// it would show.
void FolderInTheWay(const std::filesystem::path& store) {
    std::filesystem::create_directories(store / "inside");
    test::WriteFile(store / "inside" / "note.txt", "keep me");
}

TEST_F(SettingsFileStore, AFileThatIsNotAStoreIsMovedAsideNeverLost) {
    const std::pair<const char*, Fixture> cases[] = {{"garbage", Garbage},
                                                     {"someone else's database", SomeoneElsesDatabase},
                                                     {"damaged store", DamagedStore},
                                                     {"folder in the way", FolderInTheWay}};
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        make(Store());
        // Noted before OpenFile, because afterwards the path leads to the fresh store.
        const bool isFolder = std::filesystem::is_directory(Store());
        const std::string before = isFolder ? "" : test::ReadFile(Store());

        LogCapture log;
        Settings::OpenFile(Store());
        // A damaged store's rows that still read are carried over (see SettingsRecoveryTest).
        if (make != DamagedStore) {
            EXPECT_TRUE(Settings::Entries().empty());
        }
        const std::vector<std::filesystem::path> aside = MovedAside();
        // Exactly one item must have been moved: none would mean that the content was lost or left
        // in place, and two that it was moved twice.
        ASSERT_EQ(aside.size(), 1u);
        if (isFolder)
            EXPECT_EQ(test::ReadFile(aside[0] / "inside" / "note.txt"), "keep me");
        else
            EXPECT_TRUE(test::ReadFile(aside[0]) == before);
        EXPECT_GE(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(aside[0].string())) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_FALSE(Settings::notice().empty()) << "the player hears of it";

        // The write is read back after closing and opening again, which shows that the fresh store
        // at the old path is a working file and not a fallback in memory.
        Settings::SetString("fresh", "yes");
        Settings::Close();
        Settings::OpenFile(Store());
        EXPECT_EQ(Settings::GetString("fresh"), "yes");
        Settings::Close();
    }
}

TEST_F(SettingsFileStore, AFileHeldByAnotherProcessFailsClearlyAfterAShortWait) {
    // The store has to exist with its table first, because the other connection inserts into that
    // table while it holds the lock.
    Settings::OpenFile(Store());
    Settings::SetString("k", "v");
    Settings::Close();
    Settings::setBusyTimeout(std::chrono::milliseconds(50));
    {
        RawDb other(Store());
        // In a store with a write-ahead log, BEGIN EXCLUSIVE alone still lets readers in. The
        // exclusive locking mode, set before the file is first used, shuts them out too.
        ASSERT_EQ(other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                             "INSERT OR REPLACE INTO settings VALUES('other', 1)"),
                  SQLITE_OK);
        try {
            Settings::OpenFile(Store());
            FAIL() << "opened a locked store";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find("locked by another process"), std::string::npos) << e.what();
        }
        // A failed open must not leave a half-open file backend behind.
        EXPECT_FALSE(Settings::isFile());
        // A busy file is a good file in use, so it must stay where it is and not be treated as
        // unreadable.
        EXPECT_TRUE(MovedAside().empty());
        // In exclusive locking mode the lock outlasts the transaction. It goes when `other` is
        // closed at the end of this block, which is why the next open stands outside it.
        other.Exec("ROLLBACK");
    }
    Settings::OpenFile(Store());
    EXPECT_EQ(Settings::GetString("k"), "v");
}

TEST_F(SettingsFileStore, AWriteThatFindsTheFileBusyWaitsPendingAndLandsLater) {
    Settings::OpenFile(Store());
    Settings::SetString("k", "old");
    RawDb other(Store());
    // Takes the write lock but lets readers go on, so the sets below cannot commit while the same
    // connection can still query the old row.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    Settings::SetString("k", "new");
    Settings::SetInt("n", 1);
    EXPECT_EQ(Settings::GetString("k"), "new");
    EXPECT_EQ(Settings::GetInt("n"), 1);
    // One pending write for each of the two keys; memory already answers with the new values.
    EXPECT_EQ(Settings::pendingWrites(), 2u);
    EXPECT_EQ(other.Query("SELECT value FROM settings WHERE key = 'k'"), "old");
    other.Exec("ROLLBACK");
    // With the lock gone, Flush writes both pending values within its two seconds and answers
    // true.
    EXPECT_TRUE(Settings::Flush(std::chrono::seconds(2)));
    EXPECT_EQ(other.Query("SELECT value FROM settings WHERE key = 'k'"), "new");
    EXPECT_EQ(other.Query("SELECT value FROM settings WHERE key = 'n'"), "1");
}

} // namespace
} // namespace engine
