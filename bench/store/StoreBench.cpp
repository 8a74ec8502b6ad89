// The file store's write-through cost: the record's save (a few hundred bytes of JSON) and a switch.
#include "platform/store/Settings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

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
    record.resize(299);
    record += "}";
    int money = 0;
    for (auto _ : state) {
        record[10] = static_cast<char>('0' + money++ % 10); // a save always carries a change
        engine::Settings::SetString("CarData", record);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 300);
}
BENCHMARK(FileSetString300);

void FileSetInt(benchmark::State& state) {
    StoreFolder folder;
    int level = 0;
    for (auto _ : state) engine::Settings::SetInt("leveNo", ++level);
}
BENCHMARK(FileSetInt);

} // namespace
