// The program's allocation functions, replaced so a test can count what a stretch of play allocates.
// Kept in a file of its own: no new-expression here meets the free below.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace allocation_counter {
void Start() {
    allocations = 0;
    counting = true;
}
long Stop() {
    counting = false;
    return allocations.load();
}
} // namespace allocation_counter
