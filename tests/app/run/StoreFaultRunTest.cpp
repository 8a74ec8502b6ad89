// Whole runs on a store that is held by another process, full or read-only: the run plays on, the
// frame loop is never held, and a run whose progress could not be written says so by its exit
// code and its report.
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "platform/core/Core.h"
#include "platform/store/Settings.h"
#include "platform/ui/Text.h"
#include "tests/support/store/StoreFaults.h"
#include "ui/SaveNotice.h"

#include <rapidjson/document.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using engine::Settings;

// The progress each test starts from. The tests compare it character for character with what the
// store gives back, and look for at least its 77 money in a report to see that a run went on from
// it.
constexpr const char* kStoredRecord =
    R"({"money":77,"iron":0,"part":0,"speed":8,"rotationSpeed":250.0,"maxSpeed":8,"minSpeed":5,"weight":2.5,)"
    R"("loadCarCount":130,"RecycleData":{"MaxCapacity":100,"CurrentCapacity":0},)"
    R"("FactoryData":{"MaxCapacity":100,"CurrentCapacity":0},"Bridge":{}})";

// Gives each test a data folder whose store already holds kStoredRecord. Run plays on that folder,
// Report reads what the run wrote about itself, and StoredRecord reads what the store really kept;
// most tests compare these. The folder is named by process id alone, so tests of one process must
// run one after another.
class StoreFaultRuns : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("scrapyard-app-faults-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Settings::OpenFile(dir / Settings::fileName);
        Settings::SetString("CarData", kStoredRecord);
        // Settings is shared by the whole process. It is closed here so that the run under test
        // opens the file itself, under whatever fault the test has set up.
        Settings::Close();
    }
    void TearDown() override {
        // A test may end with the store still open, as the notice test does, so it is closed
        // before its file is deleted.
        Settings::Close();
        // Deleting files needs write permission on the folder that holds them, so that is given
        // back first.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir);
    }
    // A short autoplay run that ends with a report; returns its exit code.
    int Run(double seconds = 5) {
        CommandLine cl = ParseCommandLine({"--headless", "--autoplay", "--seed", "3"});
        // Five seconds at 60 frames a second are 300 frames, which is why the tests take more than
        // 250 as a run played to its end.
        cl.seconds = seconds;
        cl.dataDir = dir.string();
        cl.reportFile = (dir / "report.json").string();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // In these tests 0 means the progress was saved, and 1 that it could not be written or
        // could not be read.
        const int code = RunGame(cl, {});
        testing::internal::GetCapturedStdout();
        // Each run replaces the text of the one before, so after two runs `err` speaks of the
        // second only.
        err = testing::internal::GetCapturedStderr();
        return code;
    }
    // Without a readable report the result is not an object. Callers check IsObject first, because
    // rapidjson asserts when a member is looked up in anything else.
    rapidjson::Document Report() const {
        std::stringstream text;
        text << std::ifstream(dir / "report.json").rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        return doc;
    }
    // Opens the store in this process, so it is for use after a run has ended and any other holder
    // has let go.
    std::string StoredRecord() const {
        Settings::OpenFile(dir / Settings::fileName);
        std::string record = Settings::GetString("CarData");
        Settings::Close();
        return record;
    }

    std::filesystem::path dir;
    std::string err;
};

TEST_F(StoreFaultRuns, AStoreHeldThroughoutPlaysOnAndEndsSayingWhatWasNotWritten) {
    // Taken before the run and released only after it, so no save can get through at any point,
    // the last one included.
    engine::test::LockHolder other(dir / Settings::fileName);
    ASSERT_TRUE(other.held());
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(err.find("could not be written"), std::string::npos) << err;
    const rapidjson::Document report = Report();
    ASSERT_TRUE(report.IsObject());
    EXPECT_GT(report["frames"].GetInt(), 250) << "the run played to its end";
    EXPECT_GE(report["saveFailures"].GetInt(), 1);
    // Let go first, since StoredRecord has to open the same file. The record must then be exactly
    // the one from SetUp.
    other.Release();
    EXPECT_EQ(StoredRecord(), kStoredRecord);
}

TEST_F(StoreFaultRuns, AStoreLetGoWhileTheRunEndsTakesTheLiveRecord) {
    // The test never releases this holder itself; it is given 700 ms. The run must still end with
    // 0, so its last save has to wait for the lock instead of giving up at the first refusal.
    engine::test::LockHolder other(dir / Settings::fileName, 700ms);
    ASSERT_TRUE(other.held());
    EXPECT_EQ(Run(), 0) << err;
    const rapidjson::Document report = Report();
    ASSERT_TRUE(report.IsObject());
    EXPECT_EQ(report["saveFailures"].GetInt(), 0);
    rapidjson::Document stored;
    stored.Parse(StoredRecord().c_str());
    ASSERT_TRUE(stored.IsObject());
    // Compared as parsed JSON: rapidjson ignores the order of members, so differences in layout
    // between store and report do not matter.
    EXPECT_TRUE(stored == report["record"]) << "the store holds the record the run ended with";
}

TEST_F(StoreFaultRuns, AFullDiskLoadsTheProgressAndSavingResumesOnceThereIsRoom) {
    engine::test::StoreFaults faults;
    // Writes fail with SQLite's code for a full disk while reads go on working, so the run can
    // load the 77 money but not save. Passing 0, which is SQLITE_OK, lifts the fault again further
    // down.
    faults.FailWrites(SQLITE_FULL);
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(err.find("can be read but not written"), std::string::npos) << err;
    const rapidjson::Document report = Report();
    ASSERT_TRUE(report.IsObject());
    EXPECT_GE(report["record"]["money"].GetInt(), 77) << "the stored progress was played on";
    EXPECT_GE(report["saveFailures"].GetInt(), 1);
    faults.FailWrites(0);
    // The failed run must have left the old record whole. The second run, with writes working,
    // must then replace it.
    EXPECT_EQ(StoredRecord(), kStoredRecord);
    EXPECT_EQ(Run(), 0) << err;
    EXPECT_NE(StoredRecord(), kStoredRecord);
}

TEST_F(StoreFaultRuns, AReadOnlyStoreIsPlayedAndLeftAsItWas) {
    // The bytes of the whole file are kept, not just the record, so a change anywhere in the store
    // would show.
    const std::string before = [&] {
        std::stringstream text;
        text << std::ifstream(dir / Settings::fileName, std::ios::binary).rdbuf();
        return text.str();
    }();
    // Permission bits do not hold back root, so the run is made as a plain user; otherwise the
    // file would still be writable when the tests run as root.
    const int code = engine::test::AsPlainUser(dir, [&] {
        std::filesystem::permissions(dir / Settings::fileName, std::filesystem::perms::owner_read);
        return Run();
    });
    EXPECT_EQ(code, 1);
    std::stringstream after;
    after << std::ifstream(dir / Settings::fileName, std::ios::binary).rdbuf();
    // Comparing inside EXPECT_TRUE keeps a failure from printing two binary files.
    EXPECT_TRUE(after.str() == before) << "the store was changed";
    // A store that cannot be written must not be treated as one that cannot be read, so no file
    // with that word in its name may turn up in the folder.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << e.path();
    const rapidjson::Document report = Report();
    ASSERT_TRUE(report.IsObject());
    EXPECT_GE(report["record"]["money"].GetInt(), 77);
}

TEST_F(StoreFaultRuns, AStoreThatCannotBeReadStopsTheRunNamingTheFile) {
    engine::test::StoreFaults faults;
    // Unlike a failed write, a failed read ends the run before play: there is an exit code and a
    // message with the full path, but no report.
    faults.FailReads(true);
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(err.find((dir / Settings::fileName).string()), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir / "report.json")) << "the run never started";
}

TEST_F(StoreFaultRuns, ASecondGameOnTheSameProgressPlaysWithoutSavingAndSaysSo) {
    // The wait for a busy store is a setting of the whole process. It is cut to 100 ms to keep the
    // run short and put back to 2 s right after it, or later tests would give up too early.
    engine::Settings::setBusyTimeout(100ms);
    // Unlike a full lock, a second game leaves the store readable, so this run starts from the
    // stored progress and only its saves are refused.
    engine::test::OtherGame first(dir / Settings::fileName);
    ASSERT_TRUE(first.open());
    EXPECT_EQ(Run(), 1);
    engine::Settings::setBusyTimeout(2s);
    EXPECT_NE(err.find("the game is open in another window"), std::string::npos) << err;
    EXPECT_NE(err.find("could not be written"), std::string::npos) << err;
    const rapidjson::Document report = Report();
    ASSERT_TRUE(report.IsObject());
    EXPECT_GT(report["frames"].GetInt(), 250) << "the run played to its end";
    EXPECT_GE(report["record"]["money"].GetInt(), 77) << "on the stored progress";
    EXPECT_GE(report["saveFailures"].GetInt(), 1);
    first.Release();
    EXPECT_EQ(StoredRecord(), kStoredRecord) << "the first game's progress is what the store keeps";
}

TEST_F(StoreFaultRuns, AStoreDeletedDuringARunIsWrittenAgainWithTheLiveRecord) {
    // Deleted once the run has saved into it; the run is long enough to notice on its own.
    std::atomic<bool> deleted = false;
    std::thread remover([&] {
        const auto store = dir / Settings::fileName;
        // Looks every 5 ms and gives up after 400 tries, about two seconds, so the join below
        // cannot hang if the file never appears.
        for (int i = 0; i < 400 && !deleted; ++i) {
            std::this_thread::sleep_for(5ms);
            // SQLite's write-ahead log beside the store is the sign that the run has it open and
            // has written. `remove` returns true only if it deleted something, so `deleted` is
            // never set for a file that was not there.
            if (std::filesystem::exists(dir / "settings.db-wal") && std::filesystem::remove(store))
                deleted = true;
        }
    });
    const int code = Run(40);
    // Joined before any check that can leave the test, because destroying a thread that is still
    // joinable ends the program.
    remover.join();
    // If the run finished before the deletion, the checks below would prove nothing about it.
    ASSERT_TRUE(deleted);
    EXPECT_EQ(code, 0) << err;
    EXPECT_NE(err.find("was deleted while the game had it open"), std::string::npos) << err;
    const rapidjson::Document report = Report();
    ASSERT_TRUE(report.IsObject());
    EXPECT_EQ(report["saveFailures"].GetInt(), 0);
    rapidjson::Document stored;
    stored.Parse(StoredRecord().c_str());
    ASSERT_TRUE(stored.IsObject()) << "a store is back at the path";
    EXPECT_TRUE(stored == report["record"]) << "holding the record the run ended with";
}

// Needs no whole run: a bare scene with the notice wired up by hand and the store opened directly,
// stepped at 60 frames a second.
TEST_F(StoreFaultRuns, TheNoticeTellsThePlayerOnlyWhileSavesFail) {
    engine::test::StoreFaults faults;
    engine::Scene scene;
    Settings::OpenFile(dir / Settings::fileName);
    engine::Node* node = scene.CreateNode("SaveNotice");
    engine::Node* line = scene.CreateNode("Line", node);
    auto* text = line->AddComponent<engine::Text>();
    auto* notice = node->AddComponent<SaveNotice>();
    notice->line = line;
    notice->text = text;
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) scene.RunFrame(1.0f / 60.0f);
    };
    frames(10);
    EXPECT_EQ(text->text(), "");
    faults.FailWrites(SQLITE_FULL);
    // A failing store shows only when there is something to save, so a value is changed after the
    // fault is set.
    Settings::SetString("CarData", "more");
    frames(30);
    EXPECT_EQ(text->text(), "") << "a short failure is not shown";
    // The 30 frames before were half a second and these make it a second and a half, so the notice
    // must appear somewhere between the two.
    frames(60);
    EXPECT_NE(text->text().find("not being saved"), std::string::npos) << text->text();
    EXPECT_TRUE(line->activeSelf());
    faults.FailWrites(0);
    // The flush has to succeed within its two seconds, so that the very next frame already finds
    // saving in order and clears the line.
    EXPECT_TRUE(Settings::Flush(2s));
    frames(1);
    EXPECT_EQ(text->text(), "");
    EXPECT_FALSE(line->activeSelf());

    // Something that happened once is shown at once, for a while, then gives way.
    Settings::Announce("Saved progress was damaged; what could be read is kept");
    frames(1);
    EXPECT_EQ(text->text(), "Saved progress was damaged; what could be read is kept");
    EXPECT_TRUE(line->activeSelf());
    // The notice's time in seconds turned into frames; the two extra cover the cast rounding down
    // and the frame on which it gives way.
    frames(static_cast<int>(SaveNotice::kNoticeFor * 60) + 2);
    EXPECT_EQ(text->text(), "");
    EXPECT_FALSE(line->activeSelf());
}

} // namespace
