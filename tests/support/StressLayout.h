#pragma once

// The map under stress: 300 buildings in 100 groups (a source, a flip and a two-input
// merge), 300 links of about 20 segments each, laid on a running level. One group in three
// starts from a supply; the others start from a flip with nothing coming in, which feeds
// nothing, so about a third of the links carry letters once they have filled. The tests and
// benchmarks lay it on a headless scene (StressMap.h), the browser build on its page
// (src/app/web/StressMap.cpp), so both measure the same map.

#include "flow/GameManager.h"
#include "map/LineBase.h"
#include "rules/BuildingBase.h"

#include <cstddef>
#include <vector>

namespace glyph::test {

constexpr int kGroups = 100; // ten by ten, 300 map units apart
constexpr float kPitch = 300;

// A building of template `kind` on the map at `at`, as a drop from the toolbar makes it.
inline BuildingBase* placeOnMap(GameManager& gm, const char* kind, Vec3 at) {
    BuildingBase* b = gm.SpawnItem<BuildingBase>(kind, gm.buildingHolder);
    b->node().setLocalPosition(at);
    gm.buildingGames.push_back(b);
    b->OnAdd(&gm, StageBuilding::gameplay, nullptr, b->outputID(), 0, false);
    return b;
}

struct StressLayout {
    std::vector<BuildingBase*> sources, flips, merges;
    std::vector<LineBase*> links;
    // The extra pair a drop links, away from the rest.
    BuildingBase* dropFrom = nullptr;
    BuildingBase* dropTo = nullptr;
};

inline StressLayout layStressMap(GameManager& gm) {
    StressLayout s;
    for (int g = 0; g < kGroups; ++g) {
        const float x = -1350 + kPitch * static_cast<float>(g % 10);
        const float y = -1350 + kPitch * static_cast<float>(g / 10);
        // Either source has its output at (x - 50, y - 50).
        s.sources.push_back(g % 3 == 0 ? placeOnMap(gm, "BuildingSupply", {x - 50, y - 100, 0})
                                       : placeOnMap(gm, "BuildingFlip", {x - 25, y - 100, 0}));
        s.flips.push_back(placeOnMap(gm, "BuildingFlip", {x + 75, y, 0}));
        s.merges.push_back(placeOnMap(gm, "BuildingMerge2", {x, y + 100, 0}));
    }
    // Each link reaches into another group, so it runs some 20 cells.
    for (int g = 0; g < kGroups; ++g) {
        const int right = (g + 1) % kGroups;
        const int up = (g + 20) % kGroups;
        const int diagonal = (g + 21) % kGroups;
        s.sources[g]->AutoLink(s.flips[static_cast<std::size_t>(diagonal)]);
        s.flips[g]->AutoLink(s.merges[static_cast<std::size_t>(up)]);
        s.sources[g]->AutoLink(s.merges[static_cast<std::size_t>(right)]);
    }
    for (BuildingBase* b : gm.buildingGames) {
        for (BuildingLink* l : b->outGoLines) {
            if (auto* line = dynamic_cast<LineBase*>(l)) {
                s.links.push_back(line);
            }
        }
    }
    s.dropFrom = placeOnMap(gm, "BuildingSupply", {-1400, 1400, 0});
    s.dropTo = placeOnMap(gm, "BuildingFlip", {-1375, 900, 0});
    return s;
}

} // namespace glyph::test
