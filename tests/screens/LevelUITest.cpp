// The level list: the unlock rule and the ticks, the page tabs and their memory, the page
// and mark of the current level, the back key, and level buttons that start their level
// once and only when open.
#include "ScreenFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyph;
using glyph::test::ScreenWorld;

namespace {

struct UnlockCase {
    const char* name;
    std::vector<int> won;
    std::vector<int> looks; // one per level
};

void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<int> looks(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> out;
    for (auto [look, count] : runs) {
        out.insert(out.end(), static_cast<std::size_t>(count), look);
    }
    return out;
}

class Unlock : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(Unlock, LooksAndTicksFollowTheRecord) {
    const UnlockCase& c = GetParam();
    ScreenWorld w;
    for (int l : c.won) {
        w.win({l});
    }
    w.open(w.list);
    ASSERT_EQ(w.list->levelUIItems.size(), static_cast<std::size_t>(Config::totalLevel));
    ASSERT_EQ(c.looks.size(), static_cast<std::size_t>(Config::totalLevel));
    for (int level = 0; level < Config::totalLevel; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(w.look(level), c.looks[static_cast<std::size_t>(level)]);
        EXPECT_EQ(w.ticked(level), w.record().isLevelDone(level));
        EXPECT_EQ(w.item(level).levelIndex, level);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, Unlock,
    ::testing::Values(UnlockCase{"NothingWon", {}, looks({{1, 1}, {0, 27}})},
                      UnlockCase{"ZeroAndOneWon", {0, 1}, looks({{1, 3}, {0, 25}})},
                      UnlockCase{"FirstFourWon", {0, 1, 2, 3}, looks({{1, 12}, {2, 8}, {3, 8}})},
                      // Won elsewhere but still locked: the tick shows on a shut button.
                      UnlockCase{"FiveWonTwoNot", {0, 1, 5}, looks({{1, 3}, {0, 25}})}),
    [](const ::testing::TestParamInfo<UnlockCase>& i) { return std::string(i.param.name); });

// Par 3 everywhere. Stored stars show as they are; a best an older version kept without
// stars shows what it earns against the par; a level won only with a hint shows none.
TEST(LevelList, StarsShowTheStoredStarsElseWhatAnOlderBestEarns) {
    ScreenWorld w;
    w.tables.par.assign(static_cast<std::size_t>(Config::totalLevel), 3);
    w.win({0, 1, 2, 5, 6, 7, 8});
    w.model->stars.stars = {{0, 3}, {1, 2}, {2, 1}};
    w.model->best = {{0, 9}, {5, 3}, {6, 5}, {7, 6}}; // level 8: won with a hint
    w.open(w.list);
    const std::vector<std::pair<int, int>> shown = {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {5, 3},
                                                    {6, 2}, {7, 1}, {8, 0}, {9, 0}};
    for (const auto& [level, stars] : shown) {
        EXPECT_EQ(w.stars(level), stars) << level;
    }
    // More stars show at the next opening; without pars an old best earns one.
    w.back();
    w.model->RecordStars(1, 3);
    w.tables.par.clear();
    w.open(w.list);
    EXPECT_EQ(w.stars(1), 3);
    EXPECT_EQ(w.stars(5), 1);
    EXPECT_EQ(w.stars(8), 0);
}

TEST(LevelList, ButtonsAreMadeOnceOnTheirPagesAndRefreshedAtEachOpening) {
    ScreenWorld w;
    w.open(w.list);
    const std::vector<std::size_t> perPage = {4, 8, 8, 8};
    for (std::size_t k = 0; k < perPage.size(); ++k) {
        EXPECT_EQ(w.list->levelUIItemParents[k]->childCount(), perPage[k]);
    }
    EXPECT_EQ(&w.item(5).node(), w.list->levelUIItemParents[1]->child(1));
    EXPECT_EQ(w.item(27).TitleText->text, "Level 27");
    EXPECT_EQ(w.look(1), 0);

    w.list->OnBack();
    w.step(30);
    w.tables.levelName[27] = "Renamed"; // the title is written once
    w.win({0});
    w.open(w.list);
    EXPECT_EQ(w.list->levelUIItemParents[3]->childCount(), 8u);
    EXPECT_EQ(w.list->levelUIItems.size(), 28u);
    EXPECT_EQ(w.item(27).TitleText->text, "Level 27");
    EXPECT_EQ(w.look(1), 1);
    EXPECT_TRUE(w.ticked(0));
}

TEST(LevelList, PageOneFirstThenTheChosenPageIsKept) {
    ScreenWorld w;
    w.list->levelUIItemParents[0]->setActive(true); // as the scene shows it
    w.open(w.list);
    EXPECT_EQ(w.list->chosenPage(), 1);
    EXPECT_EQ(w.tab(1), 1);
    EXPECT_TRUE(w.shown(0));
    EXPECT_TRUE(w.shown(1));
    EXPECT_FALSE(w.shown(2));
    EXPECT_FALSE(w.shown(3));

    w.list->OnBtnLevelClick(3);
    EXPECT_EQ(w.tab(1), 0);
    EXPECT_EQ(w.tab(3), 1);
    EXPECT_FALSE(w.shown(1));
    EXPECT_TRUE(w.shown(3));
    w.list->OnBack();
    w.step(30);
    EXPECT_FALSE(w.list->node().activeSelf());
    w.open(w.list);
    EXPECT_EQ(w.list->chosenPage(), 3);
    EXPECT_EQ(w.tab(3), 1);
    EXPECT_TRUE(w.shown(3));
    EXPECT_FALSE(w.shown(1));

    // Page 0 stands above the tabs: choosing another page never hides it, choosing it
    // hides the tabbed pages.
    w.list->visualStatesBtn[0]->setState(1);
    w.list->OnBtnLevelClick(2);
    EXPECT_TRUE(w.shown(0));
    EXPECT_EQ(w.tab(0), 1);
    w.list->OnBtnLevelClick(0);
    EXPECT_TRUE(w.shown(0));
    for (int page = 1; page < 4; ++page) {
        EXPECT_FALSE(w.shown(page));
        EXPECT_EQ(w.tab(page), 0);
    }
}

struct CurrentCase {
    const char* name;
    int current;
    int page; // chosen at the first opening, and again after another page was chosen
    int pageAfterThree;
};

void PrintTo(const CurrentCase& c, std::ostream* os) {
    *os << c.name;
}

class CurrentLevel : public ::testing::TestWithParam<CurrentCase> {};

// Each opening shows the page of the player's current level and marks its button alone;
// for a level of page 0, which is always in view, the tabs stay where they were.
TEST_P(CurrentLevel, EachOpeningShowsItsPageAndMarksIt) {
    const CurrentCase& c = GetParam();
    ScreenWorld w;
    w.list->levelUIItemParents[0]->setActive(true); // as the scene shows it
    w.record().CurrentLevel = c.current;
    w.open(w.list);
    EXPECT_EQ(w.list->chosenPage(), c.page);
    EXPECT_EQ(w.tab(c.page), 1);
    EXPECT_TRUE(w.shown(c.page));
    EXPECT_EQ(w.marked(), std::vector<int>{c.current});

    w.list->OnBtnLevelClick(3);
    w.list->OnBack();
    w.step(30);
    w.record().CurrentLevel = c.current;
    w.open(w.list);
    EXPECT_EQ(w.list->chosenPage(), c.pageAfterThree);
    EXPECT_TRUE(w.shown(c.pageAfterThree));
    EXPECT_TRUE(w.shown(0));
    EXPECT_EQ(w.marked(), std::vector<int>{c.current});

    // Another level played since: the mark moves with it.
    w.list->OnBack();
    w.step(30);
    w.record().CurrentLevel = 12;
    w.open(w.list);
    EXPECT_EQ(w.list->chosenPage(), 2);
    EXPECT_EQ(w.marked(), std::vector<int>{12});
}

INSTANTIATE_TEST_SUITE_P(Levels, CurrentLevel,
                         ::testing::Values(CurrentCase{"FirstOfAll", 0, 1, 3},
                                           CurrentCase{"LastOfPageZero", 3, 1, 3},
                                           CurrentCase{"FirstOfPageOne", 4, 1, 1},
                                           CurrentCase{"LastOfPageTwo", 19, 2, 2},
                                           CurrentCase{"LastLevel", 27, 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelList, BackOpensTheHomeScreenThenItsBackKeyAsksToQuit) {
    ScreenWorld w;
    w.open(w.list); // from a level: the home screen is closed
    w.back();
    EXPECT_EQ(w.ui->currentUI, w.home);
    EXPECT_TRUE(w.home->node().activeSelf());
    EXPECT_TRUE(w.list->fadingOut());
    w.back(); // the home screen has it now, while the list still fades out
    EXPECT_EQ(w.popup->shows, 1);
    w.step(30);
    EXPECT_FALSE(w.list->node().activeSelf());
}

TEST(LevelList, AnOpenButtonStartsItsLevelOnceAndClosesBothScreens) {
    ScreenWorld w;
    w.win({0, 1, 2, 3});
    w.open(w.home);
    w.home->OnLevel();
    w.step(30);
    w.item(9).OnClick();
    w.item(9).OnClick();  // a double tap
    w.item(10).OnClick(); // another button while the list fades out
    EXPECT_EQ(w.starts, 1);
    EXPECT_EQ(w.startedLevels, std::vector<int>{9});
    EXPECT_EQ(w.record().CurrentLevel, 9);
    EXPECT_EQ(w.ui->currentUI, nullptr);
    w.step(30);
    EXPECT_FALSE(w.list->node().activeSelf());
    EXPECT_FALSE(w.home->node().activeSelf());
}

TEST(LevelList, ALockedButtonDoesNothing) {
    ScreenWorld w;
    w.win({0, 5});
    w.record().CurrentLevel = 1;
    w.open(w.list);
    w.item(5).OnClick(); // won, but locked
    w.item(2).OnClick();
    EXPECT_EQ(w.starts, 0);
    EXPECT_EQ(w.record().CurrentLevel, 1);
    EXPECT_EQ(w.ui->currentUI, w.list);
    EXPECT_TRUE(w.list->node().activeSelf());
    EXPECT_FALSE(w.list->fadingOut());
    w.item(1).OnClick();
    EXPECT_EQ(w.startedLevels, std::vector<int>{1});
}

} // namespace
