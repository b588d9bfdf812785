// Starting and stopping a level with warm pools, on the real scene: level 10's two result
// buildings plus a built line of five buildings and five links carrying tokens, taken apart
// and started again. Reports the time of one start and stop and its heap allocations, and
// checks the budget: once the pools are warm a start builds no new scene object (the
// pool's live and idle copies of every template add up as before it).
#include "support/CountingNew.h"
#include "support/HeadlessScene.h"

#include "flow/GameManager.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/pool/ObjectPool.h"
#include "player/UserModel.h"
#include "rules/BuildingBase.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace glyph;
using glyph::heapcount::allocations;
using glyph::heapcount::counting;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The first frame starts level 10.
struct LevelScene : test::HeadlessScene {
    LevelScene() : HeadlessScene(10) {}

    // The level's cheapest line, then a second of tokens.
    void build() {
        BuildingBase* s1 = place("BuildingSupply", {-300, -300, 0});
        BuildingBase* c1 = place("BuildingCurve", {-300, 0, 0});
        BuildingBase* s2 = place("BuildingSupply", {300, -300, 0});
        BuildingBase* c2 = place("BuildingCurve", {300, 0, 0});
        BuildingBase* f = place("BuildingFlip", {300, 250, 0});
        s1->AutoLink(c1);
        c1->AutoLink(gm->buildingResults.at(0));
        s2->AutoLink(c2);
        c2->AutoLink(f);
        f->AutoLink(gm->buildingResults.at(1));
        for (int i = 0; i < 60; ++i) {
            backend->world().frame(kFrame);
        }
    }

    std::size_t copies() const {
        const ObjectPool& pool = backend->world().pool();
        std::size_t n = 0;
        for (const std::string& name : pool.templateNames()) {
            n += pool.liveCount(name) + pool.idleCount(name);
        }
        return n;
    }
};

// One start (which stops the level before it) of a level with its line built.
void StartAndStopLevel(benchmark::State& state) {
    LevelScene scene;
    scene.build();
    scene.gm->StartGame(false); // warms the pools for a taken-apart line
    std::size_t allocated = 0;
    std::size_t built = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.build(); // tokens in flight vary, so the copies are counted about the start
        const std::size_t before = scene.copies();
        state.ResumeTiming();
        allocations = 0;
        counting = true;
        scene.gm->StartGame(false);
        counting = false;
        allocated += allocations;
        state.PauseTiming();
        built += scene.copies() - before;
        state.ResumeTiming();
        ++runs;
    }
    if (built != 0) {
        state.SkipWithError(
            ("a warm start built " + std::to_string(built) + " new scene objects").c_str());
    }
    state.counters["allocs/start"] =
        runs ? static_cast<double>(allocated) / static_cast<double>(runs) : 0.0;
    state.counters["newCopies"] = static_cast<double>(built);
}

} // namespace

BENCHMARK(StartAndStopLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
