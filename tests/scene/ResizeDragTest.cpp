// A window resized while a building is dragged (a phone turned, a desktop window pulled):
// the dragged copy stays under the finger on the new layout and lands where the finger
// lets it go.
#include "flow/GameManager.h"
#include "platform/core/Node.h"
#include "platform/services/HeadlessDevice.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "rules/BuildingBase.h"
#include "rules/GameplayConfig.h"
#include "support/HeadlessScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

using glyph::Vec2;
using glyph::test::HeadlessScene;

struct Resize {
    const char* name;
    Vec2 from;
    Vec2 to;
};

void PrintTo(const Resize& r, std::ostream* os) {
    *os << r.name;
}

const Resize kResizes[] = {
    {"Taller", {1080, 1920}, {1080, 2400}},
    {"TurnedToLandscape", {1080, 1920}, {1920, 1080}},
    {"Smaller", {1080, 1920}, {540, 960}},
};

class ResizeDrag : public ::testing::TestWithParam<Resize> {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene->backend->step();
        }
    }
    // The finger moved to `to` over a few frames, then held while the copy catches up.
    void moveTo(Vec2 to) {
        const Vec2 from = finger;
        for (int i = 1; i <= 10; ++i) {
            finger = from + (to - from) * (static_cast<float>(i) / 10);
            scene->backend->fingerMove(0, finger);
            frames(1);
        }
        frames(60);
    }
    // Within half a grid cell of the finger, on each axis: the copy snaps to the grid.
    void expectUnderFinger(const glyph::Node& copy) {
        const float cell = glyph::GameplayConfig::GridSize * copy.parent()->worldScale().x;
        const Vec2 at = copy.worldPosition().xy();
        EXPECT_LE(std::fabs(at.x - finger.x), cell / 2 + 0.5f) << at.x << " vs " << finger.x;
        EXPECT_LE(std::fabs(at.y - finger.y), cell / 2 + 0.5f) << at.y << " vs " << finger.y;
    }

    std::unique_ptr<HeadlessScene> scene;
    Vec2 finger;
};

TEST_P(ResizeDrag, TheCopyStaysUnderTheFingerAndLandsWhereItIsLetGo) {
    const Resize& r = GetParam();
    scene = std::make_unique<HeadlessScene>(3, r.from);
    glyph::GameManager& gm = *scene->gm;
    glyph::BuildingBase& tool = *gm.buildingUIs[0];
    finger = tool.node().worldRectCenter();
    scene->backend->fingerDown(0, finger);
    frames(1);
    moveTo(r.from * 0.5f);
    glyph::BuildingBase* clone = tool.tempClone;
    ASSERT_NE(clone, nullptr);
    const glyph::Node& copy = clone->node();
    expectUnderFinger(copy);

    auto* device = dynamic_cast<glyph::HeadlessDevice*>(scene->world().services().device);
    ASSERT_NE(device, nullptr);
    device->setScreenSize(static_cast<int>(r.to.x), static_cast<int>(r.to.y));
    glyph::Canvas::updateAll(scene->world(), r.to);
    // The finger stays on the glass; the copy follows it on the new layout.
    moveTo(r.to * 0.5f + Vec2{0, r.to.y * 0.1f});
    ASSERT_EQ(tool.tempClone, clone);
    expectUnderFinger(copy);

    scene->backend->fingerUp(0);
    frames(30);
    const glyph::BuildingBase* placed = nullptr;
    for (const glyph::BuildingBase* b : gm.buildingGames) {
        if (b->BuildingName == "BuildingSupply") {
            placed = b;
        }
    }
    ASSERT_NE(placed, nullptr) << "the drop placed nothing";
    expectUnderFinger(placed->node());
}

INSTANTIATE_TEST_SUITE_P(Windows, ResizeDrag, ::testing::ValuesIn(kResizes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
