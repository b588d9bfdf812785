// The first tutorial's cover: over the toolbar it takes every press meant for the toolbar
// buildings behind it, so only the one lifted onto it can be dragged onto the map.
#include "support/HeadlessScene.h"
#include "support/PlayLevelZero.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstddef>

namespace {

using glyph::test::HeadlessScene;

std::size_t buildingsOnMap(glyph::HeadlessBackend& b) {
    return b.dump()["map"]["buildings"].size();
}

TEST(TutorialCover, OnlyTheLiftedBuildingLeavesTheToolbar) {
    HeadlessScene scene; // a first launch: level 0, its first step
    glyph::HeadlessBackend& b = *scene.backend;
    const auto drop = b.hooks().mapToScreen(glyph::test::kLevelZeroSupplyAt);
    ASSERT_TRUE(drop);
    const std::size_t before = buildingsOnMap(b);
    for (int tool : {1, 2, 3}) {
        SCOPED_TRACE(tool);
        const auto from = b.hooks().toolToScreen(tool);
        ASSERT_TRUE(from);
        glyph::test::dragOnBackend(b, {*from, *drop});
        EXPECT_EQ(buildingsOnMap(b), before);
        EXPECT_EQ(scene.gm->tutorial().TutorialStep, 0);
    }
    const auto supply = b.hooks().toolToScreen(0);
    ASSERT_TRUE(supply);
    glyph::test::dragOnBackend(b, {*supply, *drop});
    EXPECT_EQ(buildingsOnMap(b), before + 1);
    EXPECT_EQ(scene.gm->tutorial().TutorialStep, 1);
}

} // namespace
