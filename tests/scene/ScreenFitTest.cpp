// Every screen stays usable however the window is sized, from a 200 x 200 window to a
// 4K monitor and a wide strip: each button that takes clicks lies inside the window, is
// big enough to hit and is what a press at its centre reaches.
#include "support/ScreenFit.h"
#include "platform/core/Node.h"
#include "screens/UIManager.h"
#include "support/HeadlessScene.h"
#include "support/PlayLevelZero.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using glyph::Vec2;
using glyph::test::HeadlessScene;

struct WindowSize {
    Vec2 pixels;
    // The smallest short side of a button: 24 px wherever a player has a real window;
    // on a window only 200 px high the whole portrait layout shrinks ninefold and a mouse
    // pointer still hits 8 px (the toolbar tab, 84 of 1920 units, is 8.75 px there).
    float minSide;
};

void PrintTo(const WindowSize& size, std::ostream* os) {
    *os << size.pixels.x << "x" << size.pixels.y;
}

constexpr WindowSize kSizes[] = {
    {{200, 200}, 8},    {{540, 960}, 24},   {{540, 1170}, 24},  {{1080, 1920}, 24},
    {{1080, 2400}, 24}, {{1920, 1080}, 24}, {{3840, 2160}, 24}, {{2160, 200}, 8},
    {{200, 2160}, 8},   {{400, 1500}, 12},
};

// One open screen: how to get there from a fresh start, and the dialog on top whose buttons
// count (none: every button on screen).
struct OpenScreen {
    const char* name;
    std::function<std::unique_ptr<HeadlessScene>()> open;
    const char* top = nullptr;
};

void PrintTo(const OpenScreen& screen, std::ostream* os) {
    *os << screen.name;
}

// The first level stopped, as a returning player finds the game, and `open` run on the
// screen manager.
std::unique_ptr<HeadlessScene> withDialog(const std::function<void(glyph::UIManager&)>& open) {
    auto s = std::make_unique<HeadlessScene>();
    glyph::UIManager& ui = *glyph::UIManager::Instance;
    ui.OnEndGame.fire();
    ui.ShowHomeUI();
    open(ui);
    return s;
}

const OpenScreen kScreens[] = {
    {"LevelZero", [] { return std::make_unique<HeadlessScene>(); }},
    {"LevelThree", [] { return std::make_unique<HeadlessScene>(3); }},
    // Started in a narrow strip and then resized: the layout does not depend on the first
    // window.
    {"LevelThreeStartedNarrow",
     [] {
         return std::make_unique<HeadlessScene>(3, Vec2{200, 2160});
     }},
    // Undo and redo take presses only with steps behind and ahead.
    {"LevelThreeWithSteps",
     [] {
         auto s = std::make_unique<HeadlessScene>(3);
         const glyph::MapSnapshot now = s->gm->snapshotMap();
         s->gm->history().record(now, now);
         s->gm->history().record(now, now);
         EXPECT_TRUE(s->gm->Undo());
         EXPECT_TRUE(s->gm->canUndo() && s->gm->canRedo());
         return s;
     }},
    {"LevelZeroWon",
     [] {
         auto s = std::make_unique<HeadlessScene>();
         std::string why;
         EXPECT_TRUE(glyph::test::playLevelZero(*s->backend, why)) << why;
         // The banner as the payoff leaves it, its buttons no longer on their way in.
         for (int i = 0; i < 600 && s->gm->celebration().running(); ++i) {
             s->world().frame(HeadlessScene::kFrame);
         }
         return s;
     }},
    {"Home", [] { return withDialog([](glyph::UIManager&) {}); }, "Canvas/HomeUI"},
    {"LevelList", [] { return withDialog([](glyph::UIManager& ui) { ui.ShowLvUI(); }); },
     "Canvas/LevelUI"},
    {"Settings", [] { return withDialog([](glyph::UIManager& ui) { ui.ShowPauseGameUI(false); }); },
     "Canvas/PauseGameUI"},
    {"TutorialHelp",
     [] {
         auto s = std::make_unique<HeadlessScene>(); // level 0, its first step
         glyph::UIManager::Instance->ShowTutorialUI(0);
         return s;
     },
     "Canvas/TutorialUI"},
    {"QuitQuestion",
     [] { return withDialog([](glyph::UIManager& ui) { ui.currentUI->OnBack(); }); },
     "Canvas/PopupUI"},
};

class ScreenFit : public ::testing::TestWithParam<std::tuple<OpenScreen, WindowSize>> {};

TEST_P(ScreenFit, EveryButtonIsInsideBigEnoughAndReachable) {
    const auto& [screen, size] = GetParam();
    std::unique_ptr<HeadlessScene> scene = screen.open();
    const glyph::Node* top = screen.top ? scene->world().find(screen.top) : nullptr;
    ASSERT_TRUE(!screen.top || top) << screen.top;
    const auto faults =
        glyph::test::screenFitFaults(scene->world(), size.pixels, size.minSide, 30, top);
    std::string all;
    for (const auto& f : faults) {
        all += "\n  " + f;
    }
    EXPECT_TRUE(faults.empty()) << screen.name << " at " << size.pixels.x << " x " << size.pixels.y
                                << ":" << all;
}

std::string caseName(const ::testing::TestParamInfo<ScreenFit::ParamType>& info) {
    const OpenScreen& screen = std::get<0>(info.param);
    const Vec2 px = std::get<1>(info.param).pixels;
    return std::string(screen.name) + "_" + std::to_string(static_cast<int>(px.x)) + "x" +
           std::to_string(static_cast<int>(px.y));
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenFit,
                         ::testing::Combine(::testing::ValuesIn(kScreens),
                                            ::testing::ValuesIn(kSizes)),
                         caseName);

} // namespace
