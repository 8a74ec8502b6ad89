#pragma once
// Counts the heap allocations of this whole test program between Start and Stop.
namespace allocation_counter {
void Start();
long Stop();
} // namespace allocation_counter
