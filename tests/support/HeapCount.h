#pragma once
// The heap-allocation counters of a test program whose operator new is replaced by
// support/CountingNew.h (included by exactly one of its source files).
#include <atomic>

namespace glyph::heapcount {
extern std::atomic<bool> counting; // count while true
extern std::atomic<long> allocations;
extern std::atomic<long> mallocs; // defined by support/CountingMalloc.h, where included
} // namespace glyph::heapcount
