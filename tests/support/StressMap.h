#pragma once

// The stress map (StressLayout.h) on the real scene, headless.

#include "support/HeadlessScene.h"
#include "support/StressLayout.h"

#include "flow/GameManager.h"
#include "map/LineBase.h"
#include "player/AudioManager.h"
#include "rules/BuildingBase.h"

#include <cstddef>
#include <vector>

namespace glyph::test {

// Laid on the first level, which the first frame has started.
struct StressMap : HeadlessScene, StressLayout {
    StressMap() {
        // The map's logic is measured, not the headless sound journal, which grows by one
        // entry at every change of music track.
        if (AudioManager::Instance) {
            AudioManager::Instance->PlayBgMusic(false);
        }
        static_cast<StressLayout&>(*this) = layStressMap(*gm);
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
};

} // namespace glyph::test
