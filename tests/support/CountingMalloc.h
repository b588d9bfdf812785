#pragma once
// Counts malloc calls of a whole program: SDL's, the C libraries' and the game's alike
// (operator new ends in malloc too). It defines malloc, calloc, realloc and the aligned
// forms in the program itself, each counting and then handing the call on to the next
// definition the dynamic linker knows: the C library's or, in a sanitized build, the
// sanitizer's, which so still checks every block. Include this in exactly one source file
// of a program, beside support/CountingNew.h; count by setting `counting`.
#include "support/HeapCount.h"

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace glyph::heapcount {
std::atomic<long> mallocs{0};
} // namespace glyph::heapcount

// The allocator runs before the sanitizer is set up (the dynamic linker allocates while
// it loads it), when sanitized code would fault: nothing of it is sanitized, and it
// touches its state only through the compiler's atomic built-ins.
// Optimised in any build, for the jumps (see NextAllocator).
#define GLYPH_UNSANITIZED __attribute__((no_sanitize("address", "undefined"), optimize("O2")))

namespace {

// noexcept, as the C library declares them: so each call below is the function's last
// step, a jump, and the next allocator sees the real caller. The leak checker knows the
// dynamic linker's own blocks by that caller.
struct NextAllocator {
    void* (*malloc)(std::size_t) noexcept = nullptr;
    void* (*calloc)(std::size_t, std::size_t) noexcept = nullptr;
    void* (*realloc)(void*, std::size_t) noexcept = nullptr;
    void (*free)(void*) noexcept = nullptr;
    int (*posixMemalign)(void**, std::size_t, std::size_t) noexcept = nullptr;
    void* (*alignedAlloc)(std::size_t, std::size_t) noexcept = nullptr;
    void* (*memalign)(std::size_t, std::size_t) noexcept = nullptr;
};

NextAllocator gNext;
int gResolved = 0; // 0 not yet, 1 being looked up, 2 done

// While dlsym looks the allocator up it may itself allocate: from here, never freed.
alignas(64) unsigned char gBootstrap[16384];
std::size_t gBootstrapUsed = 0;

GLYPH_UNSANITIZED bool fromBootstrap(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return b >= gBootstrap && b < gBootstrap + sizeof gBootstrap;
}

GLYPH_UNSANITIZED void* bootstrapAlloc(std::size_t n) {
    const std::size_t size = (n + 15) / 16 * 16;
    const std::size_t at = __atomic_fetch_add(&gBootstrapUsed, size, __ATOMIC_RELAXED);
    if (at + size > sizeof gBootstrap) {
        return nullptr;
    }
    return gBootstrap + at; // static storage: already zero
}

template <typename F> GLYPH_UNSANITIZED void lookUp(F& f, const char* name) {
    f = reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// False while the lookup is under way (on this or another thread): then the bootstrap.
GLYPH_UNSANITIZED bool resolved() {
    if (__atomic_load_n(&gResolved, __ATOMIC_ACQUIRE) == 2) {
        return true;
    }
    int expected = 0;
    if (!__atomic_compare_exchange_n(&gResolved, &expected, 1, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE)) {
        return __atomic_load_n(&gResolved, __ATOMIC_ACQUIRE) == 2;
    }
    NextAllocator next;
    lookUp(next.malloc, "malloc");
    lookUp(next.calloc, "calloc");
    lookUp(next.realloc, "realloc");
    lookUp(next.free, "free");
    lookUp(next.posixMemalign, "posix_memalign");
    lookUp(next.alignedAlloc, "aligned_alloc");
    lookUp(next.memalign, "memalign");
    gNext = next;
    __atomic_store_n(&gResolved, 2, __ATOMIC_RELEASE);
    return true;
}

// Before main, while the program has one thread.
[[gnu::constructor]] GLYPH_UNSANITIZED void resolveEarly() {
    resolved();
}

// Out of line, so a debugger can break on a counted call.
[[gnu::noinline]] void countedMalloc() {
    glyph::heapcount::mallocs.fetch_add(1, std::memory_order_relaxed);
}

GLYPH_UNSANITIZED void noteMalloc() {
    // Read as the plain flag it holds: the atomic's own functions are sanitized.
    static_assert(sizeof(std::atomic<bool>) == sizeof(bool));
    if (__atomic_load_n(reinterpret_cast<const bool*>(&glyph::heapcount::counting),
                        __ATOMIC_RELAXED)) {
        countedMalloc();
    }
}

} // namespace

extern "C" {

GLYPH_UNSANITIZED void* malloc(std::size_t n) noexcept {
    if (!resolved()) {
        return bootstrapAlloc(n);
    }
    noteMalloc();
    return gNext.malloc(n);
}

GLYPH_UNSANITIZED void* calloc(std::size_t count, std::size_t size) noexcept {
    if (!resolved()) {
        return bootstrapAlloc(count * size);
    }
    noteMalloc();
    return gNext.calloc(count, size);
}

GLYPH_UNSANITIZED void* realloc(void* p, std::size_t n) noexcept {
    if (!resolved() || fromBootstrap(p)) {
        void* q = resolved() ? gNext.malloc(n) : bootstrapAlloc(n);
        if (q && p) {
            const std::size_t left = static_cast<std::size_t>(gBootstrap + sizeof gBootstrap -
                                                              static_cast<unsigned char*>(p));
            std::memcpy(q, p, n < left ? n : left);
        }
        return q;
    }
    noteMalloc();
    return gNext.realloc(p, n);
}

GLYPH_UNSANITIZED void free(void* p) noexcept {
    if (!p || fromBootstrap(p)) {
        return;
    }
    if (resolved()) {
        gNext.free(p);
    }
}

GLYPH_UNSANITIZED int posix_memalign(void** out, std::size_t align, std::size_t n) noexcept {
    resolved();
    noteMalloc();
    return gNext.posixMemalign(out, align, n);
}

GLYPH_UNSANITIZED void* aligned_alloc(std::size_t align, std::size_t n) noexcept {
    resolved();
    noteMalloc();
    return gNext.alignedAlloc(align, n);
}

GLYPH_UNSANITIZED void* memalign(std::size_t align, std::size_t n) noexcept {
    resolved();
    noteMalloc();
    return gNext.memalign(align, n);
}

} // extern "C"

#undef GLYPH_UNSANITIZED
