#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

using namespace glyph;

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

[[maybe_unused]] void onMalloc(const volatile void*, std::size_t) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}
[[maybe_unused]] void onFree(const volatile void*) {}

// Counts heap allocations in the sanitizer build, through the allocator's own hooks.
bool hookAllocations() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
#else
    return false;
#endif
}

// A tween that starts the next one on the same node whenever it completes.
struct Looper {
    TweenManager* tw = nullptr;
    Node* node = nullptr;
    float duration = 0;
    float alpha = 1;
    int laps = 0;
    void start() {
        ++laps;
        if (laps % 2) {
            tw->localPosition(*node, {static_cast<float>(laps % 7), 0, 0}, duration)
                .ease(Ease::OutBack)
                .onUpdate([this] { alpha = 0.5f; })
                .onComplete([this] { start(); });
        } else {
            tw->floatTo(
                  node->handle(), [this] { return alpha; }, [this](float a) { alpha = a; }, 0,
                  duration)
                .onComplete([this] { start(); });
        }
    }
};

} // namespace

TEST(TweenAllocation, SteadyThousandTweensAllocateNothingPerFrame) {
    if (!hookAllocations()) {
        GTEST_SKIP() << "allocation hooks need the sanitizer build";
    }
    World world;
    std::vector<Looper> loopers(1000);
    for (std::size_t i = 0; i < loopers.size(); ++i) {
        Looper& l = loopers[i];
        l.tw = &world.tweens();
        l.node = world.createNode("n");
        l.duration = 0.1f + 0.01f * static_cast<float>(i % 40); // some finish every frame
        l.start();
    }
    for (int i = 0; i < 240; ++i) {
        world.frame(1.0 / 60.0);
    }
    int before = 0;
    for (const Looper& l : loopers) {
        before += l.laps;
    }
    {
        void* probe = nullptr;
        counting = true;
        probe = ::operator new(16); // proves the hook sees allocations
        ::operator delete(probe);
        counting = false;
        ASSERT_EQ(allocations.exchange(0), 1);
    }
    // The tween pass alone: the rest of the frame is not under test here.
    counting = true;
    for (int i = 0; i < 300; ++i) {
        world.tweens().advance(1.0f / 60, 1.0f / 60);
    }
    counting = false;
    const long counted = allocations.exchange(0);
    int after = 0;
    for (const Looper& l : loopers) {
        after += l.laps;
    }
    EXPECT_EQ(counted, 0);
    EXPECT_GT(after - before, 5000); // they really kept restarting
    EXPECT_EQ(world.tweens().activeCount(), 1000u);
}
