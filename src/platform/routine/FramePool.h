#pragma once

#include <cstddef>

namespace glyph {

// Where routine frames live. Blocks are kept by size class (64-byte steps up to 1 KiB,
// then powers of two up to 16 KiB) and a freed block goes back to its class's free list,
// never to the heap, so once play has warmed the pool starting a routine allocates
// nothing. Bigger frames go straight to the heap. Main thread only.
class FramePool {
public:
    static void* allocate(std::size_t size);
    static void deallocate(void* block, std::size_t size) noexcept;
    // Idle blocks waiting for reuse, over all classes.
    static std::size_t idleBlocks();
};

} // namespace glyph
