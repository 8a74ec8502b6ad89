// The file store's write-through cost: the record's save (a few hundred bytes of JSON) and a switch;
// and a frame of fifty record saves (a burst of coins landing), written through or at the frame's
// end, in the thread's CPU time per frame, with the worst frame seen.
#include "platform/store/Settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Measures saves to a settings file in a temporary folder named after the process id. Each
// benchmark holds a StoreFolder, which clears leftovers and opens the file on construction, then
// closes the store before deleting the folder on destruction. The store itself is static, so just
// one StoreFolder may be alive at a time, and a mode switched on for one benchmark must be
// switched back.
class StoreFolder {
public:
    StoreFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("scrapyard-bench-store-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        engine::Settings::OpenFile(path_ / engine::Settings::fileName);
    }
    ~StoreFolder() {
        engine::Settings::Close();
        std::filesystem::remove_all(path_);
    }

private:
    std::filesystem::path path_;
};

void FileSetString300(benchmark::State& state) {
    StoreFolder folder;
    std::string record =
        R"({"money":12345,"iron":67,"part":89,"speed":8.50,"rotationSpeed":275.00,"maxSpeed":8.50,)"
        R"("minSpeed":5.50,"weight":3.5,"loadCarCount":190,"RecycleData":{"MaxCapacity":100,)"
        R"("CurrentCapacity":42},"FactoryData":{"MaxCapacity":100,"CurrentCapacity":7},"Bridge":{)";
    while (record.size() < 290) record += "\"Bridge" + std::to_string(record.size()) + "\":100,";
    // The loop adds 16 characters at a time, taking the text from 254 to 302; cutting to 299 and
    // adding a brace gives exactly the 300 bytes counted below.
    record.resize(299);
    record += "}";
    int money = 0;
    for (auto _ : state) {
        // Index 10 is the second digit of the money value, so 12345 becomes 10345, then 11345, and
        // so on.
        record[10] = static_cast<char>('0' + money++ % 10); // a save always carries a change
        engine::Settings::SetString("CarData", record);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 300);
}
BENCHMARK(FileSetString300);

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void FrameOfFiftySaves(benchmark::State& state) {
    StoreFolder folder;
    engine::Settings::setWriteAtFrameEnd(state.range(0) != 0);
    std::string record = R"({"money":10000,"iron":0,"part":6,"speed":8,"rotationSpeed":250.0,"maxSpeed":8,)"
                         R"("minSpeed":5,"weight":3.5,"loadCarCount":190,"RecycleData":{"MaxCapacity":100,)"
                         R"("CurrentCapacity":27},"FactoryData":{"MaxCapacity":100,"CurrentCapacity":0},)"
                         R"("Bridge":{"Bridge1":0,"Bridge2":0}})";
    int money = 0;
    double worst = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int coin = 0; coin < 50; ++coin) {
            // The sum stays within 10000 to 99999, so it is always five digits and fits the five
            // characters replaced at index 9 without shifting the rest.
            const std::string digits = std::to_string(10000 + money++ % 90000);
            record.replace(9, 5, digits);
            engine::Settings::SetString("CarData", record);
        }
        // Called in both modes and inside the measured span, so writes left for the frame's end
        // are charged to the frame that caused them.
        engine::Settings::RetryPending();
        worst = std::max(worst, ThreadSeconds() - start);
    }
    // The mode is static and would otherwise reach the benchmarks that run later.
    engine::Settings::setWriteAtFrameEnd(false);
    state.counters["worst frame ms"] = worst * 1000.0;
}
// A fixed 400 iterations gives both modes the same 20,000 saves, so their worst frames come from
// equal numbers of tries.
BENCHMARK(FrameOfFiftySaves)->ArgName("at frame end")->Arg(0)->Arg(1)->Iterations(400);

void FileSetInt(benchmark::State& state) {
    StoreFolder folder;
    int level = 0;
    // Counting up first means each write carries a new value.
    for (auto _ : state) engine::Settings::SetInt("leveNo", ++level);
}
BENCHMARK(FileSetInt);

} // namespace
