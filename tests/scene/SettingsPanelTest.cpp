// The settings dialog opened during play, where the progress reset is not offered, has no
// empty band in its panel wider than the panel's own spacing outside play: it closes up
// where the reset stood.
#include "platform/core/Node.h"
#include "screens/PauseGameUI.h"
#include "screens/UIManager.h"
#include "support/HeadlessScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace glyph {
namespace {

struct Band {
    float height = 0, at = 0; // the widest empty band across the panel and its top
};

// The widest height of the panel that none of its shown pieces covers.
Band widestEmptyBand(const Node& panel) {
    std::vector<std::pair<float, float>> spans; // top, bottom
    for (const auto& child : panel.children()) {
        if (child->activeSelf() && child->size.y > 0) {
            const float bottom = child->localPosition().y + child->rectMin().y;
            spans.emplace_back(bottom + child->size.y, bottom);
        }
    }
    std::sort(spans.begin(), spans.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    float covered = panel.size.y / 2; // from the panel's top edge down
    Band widest;
    for (const auto& [top, bottom] : spans) {
        if (covered - top > widest.height) {
            widest = {covered - top, covered};
        }
        covered = std::min(covered, bottom);
    }
    const float edge = -panel.size.y / 2;
    if (covered - edge > widest.height) {
        widest = {covered - edge, covered};
    }
    return widest;
}

Band openSettings(bool ingame) {
    test::HeadlessScene scene(ingame ? std::optional<int>(5) : std::nullopt);
    UIManager& ui = *UIManager::Instance;
    if (!ingame) {
        ui.OnEndGame.fire();
        ui.ShowHomeUI();
    }
    ui.ShowPauseGameUI(ingame);
    for (int i = 0; i < 30; ++i) {
        scene.world().frame(test::HeadlessScene::kFrame);
    }
    auto* settings = static_cast<PauseGameUI*>(ui.pauseGameUI);
    EXPECT_EQ(settings->BtnReset->activeSelf(), !ingame);
    return widestEmptyBand(*settings->scaleNote);
}

TEST(SettingsPanel, InPlayItClosesUpWhereTheResetStood) {
    const Band outside = openSettings(false);
    const Band inPlay = openSettings(true);
    EXPECT_LE(inPlay.height, outside.height)
        << "an empty band " << inPlay.height << " high below y " << inPlay.at
        << " in play; the panel's widest outside play is " << outside.height;
}

} // namespace
} // namespace glyph
