#pragma once
// Counts heap allocations of a whole program by replacing its global operator new and
// delete (forwarding to malloc and free, so a sanitizer build still checks every block).
// Include this in exactly one source file of a program; count by setting `counting`.
#include "support/HeapCount.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace glyph::heapcount {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace glyph::heapcount

namespace {

using glyph::heapcount::allocations;
using glyph::heapcount::counting;

// Out of line, so a debugger can break on a counted allocation.
[[gnu::noinline]] void noteAllocation() {
    allocations.fetch_add(1, std::memory_order_relaxed);
}

void* allocate(std::size_t size, std::size_t align = 0) {
    if (counting.load(std::memory_order_relaxed)) {
        noteAllocation();
    }
    if (size == 0) {
        size = 1;
    }
    if (align > alignof(std::max_align_t)) {
        return std::aligned_alloc(align, (size + align - 1) / align * align);
    }
    return std::malloc(size);
}

void* allocateOrThrow(std::size_t size, std::size_t align = 0) {
    if (void* p = allocate(size, align)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t n) {
    return allocateOrThrow(n);
}
void* operator new[](std::size_t n) {
    return allocateOrThrow(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return allocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
