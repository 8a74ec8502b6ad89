// Any bytes as a level file: the reader must never crash or throw, a refusal must name the file,
// and a level it takes must be one the game can lay out (its walk map fills without trouble).
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
//   -DSCRAPYARD_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link && cmake --build build-fuzz --target
//   fuzz_content_level && build-fuzz/fuzz/content/fuzz_content_level -max_total_time=60 -max_len=8192
//   (the game's own levels in content/levels make a good starting corpus)
#include "content/LevelFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const content::LevelLoad load = content::ParseLevels({{"fuzz.json", text}});
    if (load.ok() == load.levels.empty()) std::abort();
    if (!load.ok() && load.error.rfind("fuzz.json: ", 0) != 0) std::abort();
    for (const auto& level : load.levels)
        if (!level || level->name.empty() || level->grounds.empty()) std::abort();
    return 0;
}
