#pragma once

// The map under stress: 300 buildings in 100 groups (a source, a flip and a two-input
// merge), 300 links of about 20 segments each, on the real scene. One group in three starts
// from a supply; the others start from a flip with nothing coming in, which feeds nothing,
// so about a third of the links carry letters once they have filled.

#include "support/HeadlessScene.h"

#include "flow/GameManager.h"
#include "map/LineBase.h"
#include "player/AudioManager.h"
#include "rules/BuildingBase.h"

#include <cstddef>
#include <vector>

namespace glyph::test {

constexpr int kGroups = 100; // ten by ten, 300 map units apart
constexpr float kPitch = 300;

// Laid on the first level, which the first frame has started.
struct StressMap : HeadlessScene {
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

} // namespace glyph::test
