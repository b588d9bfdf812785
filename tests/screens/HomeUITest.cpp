// The home screen: play's next-level rule, the quit question on the back key, and a play
// that a second tap must not start again.
#include "ScreenFixture.h"

#include <gtest/gtest.h>

using namespace glyph;
using glyph::test::ScreenWorld;

namespace {

struct PlayCase {
    const char* name;
    int current;
    bool currentWon;
    int started;
};

void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.name;
}

class HomePlay : public ::testing::TestWithParam<PlayCase> {};

TEST_P(HomePlay, StartsTheCurrentLevelOrTheOneAfterAWonOne) {
    const PlayCase& c = GetParam();
    ScreenWorld w;
    w.record().CurrentLevel = c.current;
    if (c.currentWon) {
        w.win({c.current});
    }
    w.open(w.home);
    w.home->OnPlay();
    EXPECT_EQ(w.starts, 1);
    EXPECT_EQ(w.record().CurrentLevel, c.started);
    ASSERT_EQ(w.startedLevels.size(), 1u);
    EXPECT_EQ(w.startedLevels[0], c.started); // set before the level starts
    EXPECT_EQ(w.ui->currentUI, nullptr);
    EXPECT_TRUE(w.home->fadingOut());
    w.step(30);
    EXPECT_FALSE(w.home->node().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(NextLevelRule, HomePlay,
                         ::testing::Values(PlayCase{"SixNotWon", 6, false, 6},
                                           PlayCase{"SixWon", 6, true, 7},
                                           PlayCase{"LastWonGoesToFour", 27, true, 4},
                                           PlayCase{"LastNotWon", 27, false, 27}),
                         [](const ::testing::TestParamInfo<PlayCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(HomeScreen, OpeningTakesTheBackKeyAndTheLiveRecord) {
    ScreenWorld w;
    w.open(w.home);
    EXPECT_EQ(w.ui->currentUI, w.home);
    EXPECT_EQ(w.home->userData, &w.model->userData);
}

TEST(HomeScreen, ADoubleTapOnPlayStartsOneLevel) {
    ScreenWorld w;
    w.record().CurrentLevel = 6;
    w.win({6});
    w.open(w.home);
    w.home->OnPlay();
    w.home->OnPlay(); // the same frame
    w.step(5);
    w.home->OnPlay(); // during the fade-out
    w.step(30);
    w.home->OnPlay(); // closed
    EXPECT_EQ(w.starts, 1);
    EXPECT_EQ(w.record().CurrentLevel, 7); // not moved on again
}

TEST(HomeScreen, TheBackKeyAsksToQuitAndEachCloseGivesTheKeyBack) {
    ScreenWorld w;
    w.open(w.home);
    w.back();
    ASSERT_EQ(w.popup->shows, 1);
    const DialogParameter& asked = w.popup->got;
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(dialogValue<std::string>(asked, 0), "Announce");
    EXPECT_EQ(dialogValue<std::string>(asked, 1), "Do you want to Quit game?");
    EXPECT_TRUE(dialogValue<bool>(asked, 4)); // the No button
    EXPECT_TRUE(dialogValue<bool>(asked, 5)); // may be closed
    DialogCallback onYes = dialogValue<DialogCallback>(asked, 2);
    DialogCallback onHide = dialogValue<DialogCallback>(asked, 3);
    ASSERT_TRUE(onYes && onHide);

    // The popup has the key while it is open; closing it (its back key or No) runs only
    // the hide callback, and the home screen asks again.
    w.ui->currentUI = w.popup;
    w.popup->onBack = [&] { w.popup->Hide(onHide); };
    w.back();
    EXPECT_EQ(w.popup->backs, 1);
    w.step(30);
    EXPECT_EQ(w.ui->currentUI, w.home);
    EXPECT_FALSE(w.world.quitRequested());
    w.back();
    EXPECT_EQ(w.popup->shows, 2);

    // Yes quits through the screen manager: the device is asked to quit.
    onYes();
    EXPECT_TRUE(w.device.quitRequested());
}

TEST(HomeScreen, LevelsOpensTheListOverTheOpenHomeScreen) {
    ScreenWorld w;
    w.open(w.home);
    w.home->OnLevel();
    w.step(30);
    EXPECT_EQ(w.ui->currentUI, w.list);
    EXPECT_TRUE(w.home->node().activeSelf());
    EXPECT_TRUE(w.list->node().activeSelf());
}

} // namespace
