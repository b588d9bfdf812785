// Undo and redo on a map under stress: 300 buildings in 100 groups (a source, a flip and a
// two-input merge, laid as the map benchmark lays them) on level 3, with its result
// buildings taken away, and 299 links kept to the map's rules (one link per output): each
// source feeds a flip of another group, each flip a merge of another, and the merges feed
// one another in a chain of 100, so a letter changed near the top runs down all of it.
// Each iteration puts one step back (undo and redo in turn): a flip clicked, a fed flip
// removed with its two links. One frame's budget is 16.7 ms.
#include "support/HeadlessScene.h"

#include "flow/GameManager.h"
#include "platform/core/Node.h"
#include "player/AudioManager.h"
#include "rules/BuildingBase.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace glyph;

namespace {

constexpr int kGroups = 100; // ten by ten, 300 map units apart
constexpr float kPitch = 300;

struct RuledStressMap : test::HeadlessScene {
    RuledStressMap() : HeadlessScene(3) {
        if (AudioManager::Instance) {
            AudioManager::Instance->PlayBgMusic(false);
        }
        // The results stand where the groups go.
        for (BuildingBase* r : gm->buildingResults) {
            gm->buildingGames.erase(
                std::find(gm->buildingGames.begin(), gm->buildingGames.end(), r));
            gm->DespawnItem(&r->node());
        }
        gm->buildingResults.clear();
        for (int g = 0; g < kGroups; ++g) {
            const float x = -1350 + kPitch * static_cast<float>(g % 10);
            const float y = -1350 + kPitch * static_cast<float>(g / 10);
            sources.push_back(g % 3 == 0 ? place("BuildingSupply", {x - 50, y - 100, 0})
                                         : place("BuildingFlip", {x - 25, y - 100, 0}));
            flips.push_back(place("BuildingFlip", {x + 75, y, 0}));
            merges.push_back(place("BuildingMerge2", {x, y + 100, 0}));
        }
        for (int g = 0; g < kGroups; ++g) {
            sources[g]->AutoLink(flips[static_cast<std::size_t>((g + 21) % kGroups)]);
            flips[g]->AutoLink(merges[static_cast<std::size_t>((g + 20) % kGroups)]);
            if (g + 1 < kGroups) {
                merges[g]->AutoLink(merges[static_cast<std::size_t>(g + 1)]);
            }
        }
        gm->SortBuilding();
        // The tokens fill the links and the pools warm up.
        for (int i = 0; i < 1200; ++i) {
            world().frame(kFrame);
        }
    }

    std::vector<BuildingBase*> sources, flips, merges;
};

// arg 0: flips[21] (fed by the first supply) clicked; arg 1: that flip removed.
void UndoRedoStep(benchmark::State& state) {
    RuledStressMap map;
    GameManager& gm = *map.gm;
    BuildingBase* flip = map.flips[21];
    const MapSnapshot before = gm.snapshotMap();
    if (!before.fault().empty()) {
        state.SkipWithError(before.fault().c_str());
        return;
    }
    if (state.range(0) == 0) {
        flip->Click();
    } else {
        gm.RemoveBuilding(flip);
    }
    gm.history().record(before, gm.snapshotMap());
    bool undo = true;
    bool ok = true;
    for (auto _ : state) {
        ok = ok && (undo ? gm.Undo() : gm.Redo());
        undo = !undo;
    }
    if (!ok) {
        state.SkipWithError("a restore was refused");
    }
    state.counters["buildings"] = static_cast<double>(gm.buildingGames.size());
    state.counters["links"] = static_cast<double>(before.links.size());
}

} // namespace

BENCHMARK(UndoRedoStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
