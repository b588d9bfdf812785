// The map under stress: 300 buildings in 100 groups (a source, a flip and a two-input
// merge), 300 links of about 20 segments each and the letter tokens they carry, on the
// real scene. One group in three starts from a supply; the others start from a flip with
// nothing coming in, which feeds nothing, so about a third of the links carry letters:
// some 1,000 tokens in flight once the links have filled. Every link still runs its
// routine. Reports the game logic of one frame (per-frame handlers, routines, tweens:
// World::frame), one DrawLine, one drop that links, and the heap allocations of a steady
// frame, which must be 0.
#include "support/CountingNew.h"
#include "support/StressMap.h"

#include "flow/GameManager.h"
#include "map/LineBase.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "player/AudioManager.h"
#include "rules/BuildingBase.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

using namespace glyph;
using glyph::heapcount::allocations;
using glyph::heapcount::counting;

namespace {

constexpr double kFrame = 1.0 / 60.0;
using test::StressMap;

void describe(benchmark::State& state, const StressMap& map) {
    state.counters["buildings"] = static_cast<double>(map.gm->buildingGames.size());
    state.counters["links"] = static_cast<double>(map.links.size());
    state.counters["fed_links"] = static_cast<double>(map.fedLinks());
    state.counters["segments_per_link"] = map.segmentsPerLink();
    state.counters["tokens"] = static_cast<double>(map.tokens());
}

// One frame of the game's logic in steady play, and its heap allocations.
void MapFrame(benchmark::State& state) {
    StressMap map;
    // 40 s: the tokens fill the links (the longest, where a row wraps round, run some 70
    // cells and take about 25 s) and the pools warm up.
    for (int i = 0; i < 2400; ++i) {
        map.world().frame(kFrame);
    }
    allocations = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        counting = true;
        map.world().frame(kFrame);
        counting = false;
        ++frames;
    }
    describe(state, map);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
}

// Routing and drawing one link anew, as a move of one of its buildings does.
void DrawLine(benchmark::State& state) {
    StressMap map;
    if (map.links.empty()) {
        state.SkipWithError("the map has no links");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        map.links[i]->DrawLine();
        i = (i + 1) % map.links.size();
    }
    describe(state, map);
}

// A drop that links: the link rules, the route and its drawing, the port looks and
// effects, and propagation; the link is cut again outside the timing.
void DropThatLinks(benchmark::State& state) {
    StressMap map;
    bool linked = false;
    for (auto _ : state) {
        linked = map.dropFrom->Link(map.dropTo);
        state.PauseTiming();
        if (!map.dropFrom->outGoLines.empty()) {
            map.dropFrom->Unlink(map.dropFrom->outGoLines.front());
        }
        state.ResumeTiming();
    }
    if (!linked) {
        state.SkipWithError("the drop did not link");
    }
    describe(state, map);
}

} // namespace

BENCHMARK(MapFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(DropThatLinks)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
