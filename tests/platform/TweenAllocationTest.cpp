#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"

#include "support/HeapCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

using namespace glyph;

namespace {

using glyph::heapcount::allocations;
using glyph::heapcount::counting;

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
