// Any bytes as an input script: the parser must never crash, every event it keeps must be valid,
// and every refusal must name a line of the text.
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja && cmake --build build-fuzz --target fuzz_input_script
//   ./build-fuzz/fuzz/input/fuzz_input_script -max_total_time=60
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::InputScript script = engine::ParseInputScript(text);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    double last = 0.0;
    for (const auto& e : script.events) {
        if (!std::isfinite(e.time) || e.time < last) std::abort();
        last = e.time;
        if (e.kind == engine::InputScriptEvent::Kind::Stick &&
            (std::fabs(e.value.x) > 1 || std::fabs(e.value.y) > 1))
            std::abort();
    }
    for (const auto& e : script.errors)
        if (e.line < 1 || e.line > lines || e.message.empty()) std::abort();
    return 0;
}
