// Counts the program's heap allocations, so a benchmark can show that a
// path allocates nothing. The counting operator new lives in
// allocation_counter.cpp, linked into the benchmark.
#pragma once

#include <cstdint>

uint64_t AllocationCount();
