#pragma once
// Every operator new in this program is counted, so a benchmark can say how many allocations a
// stretch of frames made.
#include <cstddef>
#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();
// Called on every allocation while set (to find where they come from); null by default.
inline void (*allocationHook)(std::size_t size) = nullptr;
} // namespace bench
