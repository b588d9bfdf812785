// Steady play must not touch the heap: routine frames and tween records come from pools.
#include "platform/anim/ClipLibrary.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/CountingMalloc.h"
#include "support/CountingNew.h"
#include "support/SteadyPlay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace glyph;
using glyph::heapcount::allocations;
using glyph::heapcount::counting;
using glyph::steadyplay::kFrame;
using glyph::steadyplay::Token;

// Proves that the counter works, since a zero in the tests below would mean nothing if allocations
// went unseen.
TEST(Allocation, CounterSeesHeapAllocations) {
    counting = true;
    std::vector<int>* volatile probe = new std::vector<int>(8); // volatile: not elided
    counting = false;
    // Freed after counting is off, so that the window holds nothing but the one new expression.
    delete probe;
    // Two allocations: the vector object itself and its buffer for eight ints. The exchange also
    // zeroes the counter, which the tests share.
    EXPECT_EQ(allocations.exchange(0), 2);
}

// malloc is counted whoever calls it (C code such as SDL's, the C library itself), and
// operator new ends in it too.
TEST(Allocation, MallocCounterSeesEveryCall) {
    heapcount::mallocs = 0;
    counting = true;
    void* volatile a = std::malloc(40);
    void* volatile b = std::calloc(4, 10);
    void* volatile c = std::realloc(nullptr, 10);
    c = std::realloc(c, 100000);
    int* volatile d = new int(3);
    counting = false;
    std::free(a);
    std::free(b);
    std::free(c);
    delete d;
    EXPECT_EQ(heapcount::mallocs.exchange(0), 5);
    EXPECT_EQ(allocations.exchange(0), 1);

    counting = true;
    std::FILE* f = std::fopen("/dev/null", "r"); // the C library's own block for it
    counting = false;
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_GE(heapcount::mallocs.exchange(0), 1);
}

TEST(Allocation, SteadyPlayAllocatesNothingPerFrame) {
    World world;
    const std::vector<Token*> tokens = steadyplay::populate(world, 1000);
    // Warm-up, not counted: pools and containers may still grow to their working size here.
    for (int i = 0; i < 600; ++i) {
        world.frame(kFrame);
    }
    // Progress before the counted frames, so that the warm-up's resumes and laps are not taken for
    // theirs.
    long resumesBefore = 0;
    for (const Token* t : tokens) {
        resumesBefore += t->resumes + t->laps;
    }
    allocations = 0;
    for (int i = 0; i < 600; ++i) {
        counting = true;
        world.frame(kFrame);
        counting = false;
    }
    const long counted = allocations.exchange(0);
    long resumesAfter = 0;
    for (const Token* t : tokens) {
        resumesAfter += t->resumes + t->laps;
    }
    EXPECT_EQ(counted, 0) << "heap allocations in 600 warm frames";
    // Over 600 frames this asks for more than 83 resumes and laps a frame across the tokens. A
    // stalled world would also allocate nothing, so the zero above needs this beside it.
    EXPECT_GT(resumesAfter - resumesBefore, 50000); // the play really went on
    EXPECT_GE(world.routines().runningCount(), 1000u);
    EXPECT_EQ(world.tweens().activeCount(), 1000u);
}

// The rest of a frame's work: taps latched and dispatched to buttons, whose clicks spawn
// pooled effects (an animated picture and particles) that go back to the pool later.
TEST(Allocation, SteadyTapsSpawnsAndEffectsAllocateNothingPerFrame) {
    World world;
    ClipLibrary clips;
    AnimationClip pulse;
    pulse.scaleKey(0, 1).scaleKey(0.2f, 1.3f).rotationKey(0.4f, 15).offsetKey(0.4f, {0, 8});
    pulse.fitDuration();
    clips.define("pulse", pulse);
    clips.define("settle", pulse);
    world.services().clips = &clips;

    ObjectPool& pool = world.pool();
    // Builds one Puff under the parent it is given and returns its root, the node that spawn hands
    // out and despawn takes back.
    pool.registerTemplate("Puff", [](Node& parent) {
        Node* n = parent.createChild("Puff");
        n->createChild("Visual")->addComponent<Image>();
        n->addComponent<SkeletonAnimation>();
        ParticleEffect::Settings fx;
        fx.capacity = 32;
        fx.emissionRate = 40;
        fx.burst = 5;
        fx.playOnEnable = true;
        n->addComponent<ParticleEffect>(fx);
        return n;
    });
    int clicks = 0;
    std::vector<Vec2> centres;
    for (int i = 0; i < 8; ++i) {
        Node* b = world.createNode("Button");
        // Centres 120 apart with buttons 100 wide leave gaps of 20, so a tap on one button does
        // not touch its neighbour.
        b->setLocalPosition({100.0f + 120.0f * static_cast<float>(i), 200, 0});
        b->size = {100, 100};
        b->addComponent<Image>();
        b->addComponent<Button>()->addListener([&world, &clicks, b] {
            ++clicks;
            Node* puff = world.pool().spawn("Puff", b);
            auto* anim = puff->getComponent<SkeletonAnimation>();
            anim->setAnimation(0, "pulse", false);
            // Queued behind the one-shot "pulse" and looping, so the animation still has work
            // until the puff is despawned.
            anim->addAnimation(0, "settle", true);
            // The null owner ties the call to no component. It captures the puff by value, because
            // the local pointer is gone when the half second ends.
            world.routines().delayedCall(nullptr, 0.5,
                                         [&world, puff] { world.pool().despawn(puff); });
        });
        centres.push_back(b->worldPosition().xy());
    }
    // Two fingers tapping in turns, on a rhythm that repeats every 48 frames.
    const auto play = [&](int frame) {
        // Six frames per button and 24 per finger: frame 27 gives button 4 (27 / 6) and finger 1
        // (27 / 24), and as 27 % 6 is 3 it is the frame of the release.
        const Vec2 at = centres[static_cast<std::size_t>(frame / 6 % 8)];
        const int finger = frame / 24 % 2;
        if (frame % 6 == 0) {
            world.input().fingerDown(finger, at);
        } else if (frame % 6 == 2) {
            world.input().fingerMove(finger, at + Vec2{3, 0});
        } else if (frame % 6 == 3) {
            world.input().fingerUp(finger, at + Vec2{3, 0});
        }
        world.frame(kFrame);
    };
    int frame = 0;
    for (; frame < 480; ++frame) {
        play(frame);
    }
    const int clicksBefore = clicks;
    allocations = 0;
    for (; frame < 960; ++frame) {
        // Input calls are counted along with the frame, as queuing a touch must not allocate
        // either.
        counting = true;
        play(frame);
        counting = false;
    }
    EXPECT_EQ(allocations.exchange(0), 0) << "heap allocations in 480 warm frames";
    // One tap per six frames: 480 / 6 = 80. The last one goes down at frame 954 and up at 957,
    // inside the window.
    EXPECT_EQ(clicks - clicksBefore, 80); // the taps really clicked
    // Idle copies show that despawned puffs did go back to the pool.
    EXPECT_GT(pool.idleCount("Puff"), 0u);
}
