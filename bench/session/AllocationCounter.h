#pragma once
// Every operator new in this program is counted, so a benchmark can say how many allocations a
// stretch of frames made.
#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();
} // namespace bench
