// Heap allocations per frame in steady play: 1,000 tweens restarted as they finish and
// 1,000 routines that wait and resume (reused waits, frame waits, short routines restarted
// by handle, nested routines with delayed calls). The figure must be 0: routine frames and
// tween records come from pools. Allocations are counted by replacing the global operator
// new of this program, and only inside World::frame.
#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

bool counting = false;
std::uint64_t allocations = 0;

void* allocate(std::size_t size, std::size_t align = 0) {
    if (counting) {
        ++allocations;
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
constexpr int kTokens = 1000;

struct Token : Component {
    int kind = 0;
    float period = 0.1f;
    int laps = 0;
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
            benchmark::DoNotOptimize(laps);
        }
    }
    Routine frames() {
        for (;;) {
            co_await WaitForFrame{};
        }
    }
    Routine shortLived() {
        for (int i = 0; i < 3; ++i) {
            co_await WaitForSeconds(period);
        }
        restart();
    }
    Routine step() { co_await WaitForSeconds(period); }
    Routine nested() {
        for (;;) {
            co_await step();
            world().routines().delayedCall(this, period / 2, [this] { ++laps; });
        }
    }
};

void SteadyPlay(benchmark::State& state) {
    World world;
    for (int i = 0; i < kTokens; ++i) {
        auto* t = world.createNode("token")->addComponent<Token>();
        t->kind = i % 4;
        t->period = kPeriods[i % 6];
    }
    for (int i = 0; i < 600; ++i) { // warm the pools
        world.frame(kFrame);
    }
    allocations = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        counting = true;
        world.frame(kFrame);
        counting = false;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.counters["allocs_total"] = benchmark::Counter(static_cast<double>(allocations));
    state.counters["routines"] =
        benchmark::Counter(static_cast<double>(world.routines().runningCount()));
    state.counters["tweens"] =
        benchmark::Counter(static_cast<double>(world.tweens().activeCount()));
}

} // namespace

BENCHMARK(SteadyPlay)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
