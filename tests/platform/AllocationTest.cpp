// Steady play must not touch the heap: routine frames and tween records come from pools.
// Heap allocations are counted by replacing the global operator new of this test program
// (forwarding to malloc, so the sanitizer build still checks every block).
#include "platform/anim/ClipLibrary.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/services/Services.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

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

using namespace glyph;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// 3 to 36 frames: the whole play repeats every 36 frames, so the warm-up reaches the peak
// number of frames alive at once and nothing later needs a new block.
constexpr float kPeriods[] = {0.05f, 0.1f, 0.15f, 0.2f, 0.3f, 0.6f};

// One token of steady play: a tween that restarts whenever it completes, and a routine of
// one of four shapes (a reused wait, frame waits, a short routine restarted by handle, a
// nested one with delayed calls).
struct Token : Component {
    int kind = 0;
    float period = 0.1f;
    int laps = 0;
    int resumes = 0;
    RoutineHandle routine;

    void onStart() override {
        tween();
        restart();
    }

    void tween() {
        ++laps;
        world()
            .tweens()
            .localPosition(node(), {static_cast<float>(laps % 5), 0, 0}, period)
            .ease(laps % 2 ? Ease::OutBack : Ease::Linear)
            .onComplete([this] { tween(); });
    }

    void restart() {
        RoutineScheduler& r = world().routines();
        r.stop(routine);
        switch (kind) {
        case 0:
            routine = r.start(this, reusedWait());
            break;
        case 1:
            routine = r.start(this, frames());
            break;
        case 2:
            routine = r.start(this, shortLived());
            break;
        default:
            routine = r.start(this, nested());
            break;
        }
    }

    Routine reusedWait() {
        WaitForSeconds w(period);
        for (;;) {
            co_await w;
            ++resumes;
        }
    }
    Routine frames() {
        for (;;) {
            co_await WaitForFrame{};
            ++resumes;
        }
    }
    Routine shortLived() {
        for (int i = 0; i < 3; ++i) {
            co_await WaitForSeconds(period);
            ++resumes;
        }
        restart(); // stops this very routine and starts the next
    }
    Routine step() {
        co_await WaitForSeconds(period);
        ++resumes;
    }
    Routine nested() {
        for (;;) {
            co_await step();
            world().routines().delayedCall(this, period / 2, [this] { ++resumes; });
        }
    }
};

} // namespace

TEST(Allocation, CounterSeesHeapAllocations) {
    counting = true;
    std::vector<int>* volatile probe = new std::vector<int>(8); // volatile: not elided
    counting = false;
    delete probe;
    EXPECT_EQ(allocations.exchange(0), 2);
}

TEST(Allocation, SteadyPlayAllocatesNothingPerFrame) {
    World world;
    std::vector<Token*> tokens;
    for (int i = 0; i < 1000; ++i) {
        Node* n = world.createNode("token");
        auto* t = n->addComponent<Token>();
        t->kind = i % 4;
        t->period = kPeriods[i % 6];
        tokens.push_back(t);
    }
    for (int i = 0; i < 600; ++i) {
        world.frame(kFrame);
    }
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
        b->setLocalPosition({100.0f + 120.0f * static_cast<float>(i), 200, 0});
        b->size = {100, 100};
        b->addComponent<Image>();
        b->addComponent<Button>()->addListener([&world, &clicks, b] {
            ++clicks;
            Node* puff = world.pool().spawn("Puff", b);
            auto* anim = puff->getComponent<SkeletonAnimation>();
            anim->setAnimation(0, "pulse", false);
            anim->addAnimation(0, "settle", true);
            world.routines().delayedCall(nullptr, 0.5,
                                         [&world, puff] { world.pool().despawn(puff); });
        });
        centres.push_back(b->worldPosition().xy());
    }
    // Two fingers tapping in turns, on a rhythm that repeats every 48 frames.
    const auto play = [&](int frame) {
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
        counting = true;
        play(frame);
        counting = false;
    }
    EXPECT_EQ(allocations.exchange(0), 0) << "heap allocations in 480 warm frames";
    EXPECT_EQ(clicks - clicksBefore, 80); // the taps really clicked
    EXPECT_GT(pool.idleCount("Puff"), 0u);
}
