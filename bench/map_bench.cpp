// The map under stress: 300 buildings in 100 groups (a source, a flip and a two-input
// merge), 300 links of about 20 segments each and the letter tokens they carry, on the
// real scene. One group in three starts from a supply; the others start from a flip with
// nothing coming in, which feeds nothing, so about a third of the links carry letters:
// some 1,000 tokens in flight once the links have filled. Every link still runs its
// routine. Reports the game logic of one frame (per-frame handlers, routines, tweens:
// World::frame), one DrawLine, one drop that links, and the heap allocations of a steady
// frame, which must be 0.
#include "support/CountingNew.h"
#include "support/HeadlessScene.h"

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
constexpr int kGroups = 100; // ten by ten, 300 map units apart
constexpr float kPitch = 300;

// Laid on the first level, which the first frame has started.
struct StressMap : test::HeadlessScene {
    StressMap() {
        // The map's logic is measured, not the headless sound journal, which grows by one
        // entry at every change of music track.
        if (AudioManager::Instance) {
            AudioManager::Instance->PlayBgMusic(false);
        }
        for (int g = 0; g < kGroups; ++g) {
            const float x = -1350 + kPitch * static_cast<float>(g % 10);
            const float y = -1350 + kPitch * static_cast<float>(g / 10);
            // Either source has its output at (x - 50, y - 50).
            sources.push_back(g % 3 == 0 ? place("BuildingSupply", {x - 50, y - 100, 0})
                                         : place("BuildingFlip", {x - 25, y - 100, 0}));
            flips.push_back(place("BuildingFlip", {x + 75, y, 0}));
            merges.push_back(place("BuildingMerge2", {x, y + 100, 0}));
        }
        // Each link reaches into another group, so it runs some 20 cells.
        for (int g = 0; g < kGroups; ++g) {
            const int right = (g + 1) % kGroups;
            const int up = (g + 20) % kGroups;
            const int diagonal = (g + 21) % kGroups;
            sources[g]->AutoLink(flips[static_cast<std::size_t>(diagonal)]);
            flips[g]->AutoLink(merges[static_cast<std::size_t>(up)]);
            sources[g]->AutoLink(merges[static_cast<std::size_t>(right)]);
        }
        for (BuildingBase* b : gm->buildingGames) {
            for (BuildingLink* l : b->outGoLines) {
                if (auto* line = dynamic_cast<LineBase*>(l)) {
                    links.push_back(line);
                }
            }
        }
        // The extra pair a drop links, away from the rest.
        dropFrom = place("BuildingSupply", {-1400, 1400, 0});
        dropTo = place("BuildingFlip", {-1375, 900, 0});
    }

    double segmentsPerLink() const {
        std::size_t n = 0;
        for (const LineBase* l : links) {
            n += l->lines.size();
        }
        return links.empty() ? 0.0 : static_cast<double>(n) / static_cast<double>(links.size());
    }
    std::size_t fedLinks() const {
        std::size_t n = 0;
        for (const LineBase* l : links) {
            n += l->from && l->from->isHaveInput();
        }
        return n;
    }
    std::size_t tokens() const {
        std::size_t n = 0;
        for (const LineBase* l : links) {
            n += l->characters.size();
        }
        for (const BuildingBase* b : gm->buildingGames) {
            n += b->characters.size();
        }
        return n;
    }

    std::vector<BuildingBase*> sources, flips, merges;
    std::vector<LineBase*> links;
    BuildingBase* dropFrom = nullptr;
    BuildingBase* dropTo = nullptr;
};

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
