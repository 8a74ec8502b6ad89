// Any stored text as the list of opened bridges: reading it must never crash or throw, every name
// it gives must be one the record can keep, once each, and a text it cannot read must be kept
// aside whole; what is written back must read back the same.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
//   -DSCRAPYARD_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link && cmake --build build-fuzz --target
//   fuzz_vehicle_bridges && build-fuzz/fuzz/vehicle/fuzz_vehicle_bridges -max_total_time=60 -max_len=4096
#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Log.h"
#include "platform/store/Settings.h"
#include "vehicle/BridgeManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const bool once = [] {
        engine::Settings::UseMemory();
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)once;
    const std::string stored(reinterpret_cast<const char*>(bytes), size);
    engine::Settings::DeleteAll();
    engine::Settings::SetString(NameManager::PreBridgeData, stored);

    const std::vector<std::string> names = BridgeManager::ReadStored();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].size() > DataManager::maxBridgeName) std::abort();
        if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) !=
            names.begin() + static_cast<std::ptrdiff_t>(i))
            std::abort();
    }
    const std::string kept = engine::Settings::GetString(NameManager::PreBridgeData + ".unreadable");
    if (!kept.empty() && kept != stored) std::abort();
    if (!kept.empty() && !names.empty()) std::abort();

    engine::Settings::SetString(NameManager::PreBridgeData, BridgeManager::ToJson(names));
    if (BridgeManager::ReadStored() != names) std::abort();
    return 0;
}
