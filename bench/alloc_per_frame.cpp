// Heap allocations per frame in steady play: 1,000 tweens restarted as they finish and
// 1,000 routines that wait and resume (reused waits, frame waits, short routines restarted
// by handle, nested routines with delayed calls). The figure must be 0: routine frames and
// tween records come from pools. Only World::frame is counted.
#include "support/CountingNew.h"
#include "support/SteadyPlay.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace glyph;
using glyph::heapcount::allocations;
using glyph::heapcount::counting;
using glyph::steadyplay::kFrame;

namespace {

constexpr int kTokens = 1000;

void SteadyPlay(benchmark::State& state) {
    World world;
    steadyplay::populate(world, kTokens);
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
