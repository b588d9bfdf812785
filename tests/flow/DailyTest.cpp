// The daily puzzle in play: a level outside the list, its win counted in the daily's own
// records and never in the levels'.
#include "flow/LevelFixture.h"

#include "rules/BuildingResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyph::test {
namespace {

constexpr CalendarDate kDay{2027, 1, 2};

class DailyTest : public LevelTest {
protected:
    // The mill's letters with one trick: C and a turned I merged (25) and mirrored give 30
    // for 6 buildings, which stroke by stroke (12 and 8 merged) takes 9.
    void addTrick() {
        RuleTables& t = gm->ruleTables();
        t.Mirror_Vertical_Config.tryAdd(25, 30);
        t.MergeConfig.tryAdd(30, {listInt({12, 8})});
    }
    void winByHints() {
        for (BuildingBase* r : gm->buildingResults) {
            r->Hint();
        }
        arrive();
        gm->CheckWin();
    }
};

TEST_F(DailyTest, PlaysAsALevelOutsideTheListAndItsWinCountsApart) {
    addTrick();
    gm->fixedDate = kDay;
    playLevel(5);
    model->userData.levelCompleted.at(3) = 1;
    const std::string record = userDataText(model->userData);

    gm->StartDaily();
    ASSERT_TRUE(gm->playingDaily());
    const content::DailyPuzzle* daily = gm->todaysDaily();
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->date, kDay);
    EXPECT_EQ(daily->targets.front(), 30);
    ASSERT_EQ(gm->buildingResults.size(), daily->targets.size());
    EXPECT_EQ(gm->currentLevel(), GameManager::kDailyLevel);
    EXPECT_EQ(gm->ParOf(gm->currentLevel()), daily->par);
    EXPECT_EQ(tutorialLesson(gm->currentLevel()), nullptr); // no lesson: a level's controls

    winByHints();
    ASSERT_TRUE(gm->isWin);
    EXPECT_EQ(gm->winStars(), 1); // hinted
    EXPECT_TRUE(model->dailyStreak.won(kDay));
    EXPECT_EQ(model->dailyStreak.on(kDay), 1);
    EXPECT_TRUE(model->dailyBest.empty()); // a hinted win is no best
    EXPECT_EQ(userDataText(model->userData), record) << "the levels' progress moved";
    EXPECT_TRUE(model->best.empty());
    EXPECT_TRUE(model->stars.empty());
    EXPECT_EQ(store.committed["DailyStreak"], R"({"last":"2027-01-02","streak":1})");
    EXPECT_EQ(count("daily_start date 2027-01-02"), 1);
    EXPECT_EQ(count("daily_win date 2027-01-02"), 1);
    EXPECT_EQ(count("level_win 1000"), 0);

    // Its banner's next control leaves it; the record's level is the one played next.
    gm->NextGame();
    EXPECT_FALSE(gm->playingDaily());
    EXPECT_FALSE(gm->isPlaying);
    EXPECT_EQ(gm->currentLevel(), 5);
    gm->StartDaily();
    gm->StartGameEvent(); // the level list's pick or home's play
    EXPECT_FALSE(gm->playingDaily());
    EXPECT_EQ(gm->currentLevel(), 5);
    EXPECT_EQ(gm->buildingResults.size(), 1u);
}

TEST_F(DailyTest, ASetWithoutATrickHasNoDailyAndNothingStarts) {
    gm->fixedDate = kDay;
    world.log().clear();
    EXPECT_EQ(gm->todaysDaily(), nullptr);
    EXPECT_EQ(gm->todaysDaily(), nullptr); // asked again: not made again, not said again
    gm->StartDaily();
    EXPECT_FALSE(gm->playingDaily());
    EXPECT_FALSE(gm->isPlaying);
    int lines = 0;
    for (const LogLine& l : world.log().lines()) {
        lines += l.text.rfind("Daily 2027-01-02: no puzzle", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
}

} // namespace
} // namespace glyph::test
