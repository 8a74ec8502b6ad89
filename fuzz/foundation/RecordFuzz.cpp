// Arbitrary stored text through the record loader: it must never crash or throw, must always give
// a complete record, and whatever it gives must survive its own save and load unchanged.
//
// Build and run (clang, every library instrumented for coverage):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
//   -DSCRAPYARD_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link && cmake --build build-fuzz --target
//   fuzz_foundation_record && build-fuzz/fuzz/foundation/fuzz_foundation_record -max_total_time=180
//   -max_len=4096
#include "foundation/DataManager.h"
#include "foundation/GameDataJson.h"
#include "foundation/NameManager.h"
#include "platform/core/Log.h"
#include "platform/store/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const bool once = [] {
        engine::Settings::UseMemory();
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)once;
    const std::string stored(reinterpret_cast<const char*>(bytes), size);
    engine::Settings::SetString(NameManager::PreCarData, stored);

    const std::shared_ptr<GameData> loaded = DataManager::UpdateCarData();
    Check(loaded && loaded->RecycleData && loaded->FactoryData && loaded->Bridge);
    Check(loaded->speed == loaded->maxSpeed);

    const std::string saved = GameDataJson::Write(*loaded);
    GameData again;
    Check(GameDataJson::Read(saved, again).clean());
    Check(again.SameStoredValues(*loaded));
    Check(GameDataJson::Write(again) == saved);
    return 0;
}
