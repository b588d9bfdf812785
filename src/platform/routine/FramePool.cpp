#include "platform/routine/FramePool.h"

#include <new>

namespace glyph {

namespace {

constexpr std::size_t kStep = 64;
constexpr std::size_t kStepped = 16; // classes of 64, 128, ... 1024 bytes
constexpr std::size_t kDoubled = 4;  // 2, 4, 8 and 16 KiB
constexpr std::size_t kClasses = kStepped + kDoubled;
constexpr std::size_t kLargest = kStep * kStepped << kDoubled;

struct FreeBlock {
    FreeBlock* next;
};

// Plain globals with no destructor: idle blocks stay reachable until the process ends, and
// a frame freed during static destruction still finds its list.
constinit FreeBlock* freeLists[kClasses] = {};
constinit std::size_t idleCount = 0;

// The class of a size and the block size it stands for.
std::size_t classOf(std::size_t size, std::size_t& blockSize) {
    if (size <= kStep * kStepped) {
        const std::size_t k = size == 0 ? 0 : (size - 1) / kStep;
        blockSize = (k + 1) * kStep;
        return k;
    }
    std::size_t k = kStepped;
    blockSize = kStep * kStepped * 2;
    while (blockSize < size) {
        blockSize *= 2;
        ++k;
    }
    return k;
}

} // namespace

void* FramePool::allocate(std::size_t size) {
    if (size > kLargest) {
        return ::operator new(size);
    }
    std::size_t blockSize = 0;
    const std::size_t k = classOf(size, blockSize);
    if (FreeBlock* b = freeLists[k]) {
        freeLists[k] = b->next;
        --idleCount;
        return b;
    }
    return ::operator new(blockSize);
}

void FramePool::deallocate(void* block, std::size_t size) noexcept {
    if (!block) {
        return;
    }
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    std::size_t blockSize = 0;
    const std::size_t k = classOf(size, blockSize);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = freeLists[k];
    freeLists[k] = b;
    ++idleCount;
}

std::size_t FramePool::idleBlocks() {
    return idleCount;
}

} // namespace glyph
