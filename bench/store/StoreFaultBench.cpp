// What a store held by another process costs the game: a frame that saves while the store is
// locked, the time a pending save takes to land once the lock goes, and a normal save next to a
// bare SQLite upsert of the same text in the same run.
#include "platform/core/Log.h"
#include "platform/store/Settings.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::filesystem::path Folder(const char* name) {
    engine::Log::setEnabled(false); // as in play: the lock's warning would flood the output
    const auto path = std::filesystem::temp_directory_path() /
                      ("scrapyard-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// A record of the size the game saves, with one digit changed per save.
std::string Record() {
    std::string record =
        R"({"money":12345,"iron":67,"part":89,"speed":8.50,"rotationSpeed":275.00,"maxSpeed":8.50,)"
        R"("minSpeed":5.50,"weight":3.5,"loadCarCount":190,"RecycleData":{"MaxCapacity":100,)"
        R"("CurrentCapacity":42},"FactoryData":{"MaxCapacity":100,"CurrentCapacity":7},"Bridge":{"Bridge1":60}})";
    return record;
}

// Another connection holding the write lock, as a second process would (SQLite locks files the
// same way for both).
class Lock {
public:
    explicit Lock(const std::filesystem::path& store) {
        sqlite3_open(store.c_str(), &db_);
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~Lock() { Release(); }
    void Release() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// A frame's saving while the store is locked: three record saves (a bridge step, a flight landing,
// a factory tick) and the end-of-frame retry.
void LockedFrameSaves(benchmark::State& state) {
    const auto folder = Folder("locked");
    engine::Settings::OpenFile(folder / engine::Settings::fileName);
    std::string record = Record();
    engine::Settings::SetString("CarData", record);
    Lock lock(folder / engine::Settings::fileName);
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            record[10] = static_cast<char>('0' + n++ % 10);
            engine::Settings::SetString("CarData", record);
        }
        engine::Settings::RetryPending();
    }
    state.counters["pending"] = static_cast<double>(engine::Settings::pendingWrites());
    lock.Release();
    engine::Settings::Close();
    std::filesystem::remove_all(folder);
}
BENCHMARK(LockedFrameSaves);

// The frame that does retry while the store is locked: one try at the file that finds it busy.
void LockedRetry(benchmark::State& state) {
    const auto folder = Folder("retry");
    engine::Settings::OpenFile(folder / engine::Settings::fileName);
    const std::string record = Record();
    Lock lock(folder / engine::Settings::fileName);
    engine::Settings::SetString("CarData", record);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Settings::Flush(std::chrono::milliseconds(0)));
    lock.Release();
    engine::Settings::Close();
    std::filesystem::remove_all(folder);
}
BENCHMARK(LockedRetry);

// From the lock going to the pending save being in the file, with the game retrying at the end
// of each 60 Hz frame.
void PendingSaveLandsAfterTheLock(benchmark::State& state) {
    const auto folder = Folder("landing");
    engine::Settings::OpenFile(folder / engine::Settings::fileName);
    std::string record = Record();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Lock lock(folder / engine::Settings::fileName);
        record[10] = static_cast<char>('0' + n++ % 10);
        engine::Settings::SetString("CarData", record);
        // A retry while locked sets the next try a short while ahead, as in play.
        engine::Settings::RetryPending();
        lock.Release();
        state.ResumeTiming();
        while (engine::Settings::pendingWrites() > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
            engine::Settings::RetryPending();
        }
    }
    engine::Settings::Close();
    std::filesystem::remove_all(folder);
}
BENCHMARK(PendingSaveLandsAfterTheLock)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void NormalSave(benchmark::State& state) {
    const auto folder = Folder("normal");
    engine::Settings::OpenFile(folder / engine::Settings::fileName);
    std::string record = Record();
    int n = 0;
    for (auto _ : state) {
        record[10] = static_cast<char>('0' + n++ % 10);
        engine::Settings::SetString("CarData", record);
    }
    engine::Settings::Close();
    std::filesystem::remove_all(folder);
}
BENCHMARK(NormalSave);

// The same write with nothing of ours around it: one prepared upsert on a WAL file with the
// store's settings.
void BareSqliteUpsert(benchmark::State& state) {
    const auto folder = Folder("bare");
    sqlite3* db = nullptr;
    sqlite3_open((folder / "bare.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                 "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1, &put, nullptr);
    std::string record = Record();
    int n = 0;
    for (auto _ : state) {
        record[10] = static_cast<char>('0' + n++ % 10);
        sqlite3_bind_text(put, 1, "CarData", 7, SQLITE_STATIC);
        sqlite3_bind_text(put, 2, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BareSqliteUpsert);

} // namespace
