// The level lifecycle: the first launch, the result buildings, the next level, the win
// recorded once and saved at once, the banner's timings, the hint, the toolbar toggle, and
// a stop that gives everything back.

#include "flow/LevelFixture.h"

#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "player/StarRecord.h"
#include "rules/GameplayConfig.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace glyph::test {
namespace {

TEST_F(LevelTest, TheFirstLaunchStartsLevelZeroOnTheFirstFrame) {
    model->userData.Init(); // a new player
    EXPECT_FALSE(gm->isPlaying);
    frames(1);
    EXPECT_EQ(ui->gameManager, gm);
    EXPECT_EQ(ui->OnStartGame.size(), 1u);
    EXPECT_EQ(ui->OnEndGame.size(), 1u);
    EXPECT_TRUE(gm->isPlaying);
    EXPECT_EQ(gm->currentLevel(), 0);
    ASSERT_EQ(gm->buildingResults.size(), 1u);
    EXPECT_EQ(gm->buildingResults[0]->outputID(), 1);
    EXPECT_EQ(events, std::vector<std::string>{"level_start level 0"});
    EXPECT_EQ(gm->tutorial().TutorialStep, 0); // level 0 is the first tutorial
    // The screen manager's end event stops the level.
    ui->OnEndGame.fire();
    EXPECT_FALSE(gm->isPlaying);
    EXPECT_TRUE(gm->buildingGames.empty());
}

// Without Init() the record is not a new player's. The first frame still joins the manager to the
// screen manager, but no level starts and no event is logged.
TEST_F(LevelTest, ALaterLaunchStartsNothing) {
    frames(1);
    EXPECT_EQ(ui->gameManager, gm);
    EXPECT_FALSE(gm->isPlaying);
    EXPECT_TRUE(events.empty());
}

// A startLevel set before the first frame starts that level even though the player is not new, and
// the number is written to the record as CurrentLevel.
TEST_F(LevelTest, ALevelPickedBeforeTheFirstFrameStartsThere) {
    gm->startLevel = 17;
    frames(1);
    EXPECT_TRUE(gm->isPlaying);
    EXPECT_EQ(model->userData.CurrentLevel, 17);
    EXPECT_EQ(events, std::vector<std::string>{"level_start level 17"});
}

// Neighbours stand 100 apart around x = 0, so result i of n is at 100 * (i - (n - 1) / 2). With
// four targets, i = 0 gives 100 * (0 - 1.5) = -150 and i = 3 gives 150.
TEST_F(LevelTest, ResultBuildingsStandCentredInTargetOrder) {
    struct Case {
        std::vector<int> targets;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {{5}, {0}},
        {{5, 6}, {-50, 50}},
        {{5, 6, 7}, {-100, 0, 100}},
        {{5, 6, 7, 8}, {-150, -50, 50, 150}},
        {{5, 6, 7, 8, 9}, {-200, -100, 0, 100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targets.size());
        // The targets are set before start(), which builds the results from them. Each pass starts
        // level 4 over the one still playing, so the exact counts below also show that a start
        // clears the earlier buildings.
        setTargets(4, c.targets);
        start(4);
        ASSERT_EQ(gm->buildingResults.size(), c.targets.size());
        ASSERT_EQ(gm->buildingGames.size(), c.targets.size());
        for (std::size_t i = 0; i < c.targets.size(); ++i) {
            BuildingBase* r = gm->buildingResults[i];
            // A result is in both lists at the same index, as long as nothing else stands on the
            // map.
            EXPECT_EQ(r, gm->buildingGames[i]);
            EXPECT_EQ(r->node().parent(), gm->buildingWinHolder);
            EXPECT_EQ(r->node().localPosition(), (Vec3{c.xs[i], 475, 0}));
            EXPECT_EQ(r->outputID(), c.targets[i]);
            EXPECT_EQ(static_cast<BuildingResult*>(r)->resultIndex, static_cast<int>(i));
        }
    }
}

// Level 27 is the last: 26 goes on to 27, and 27 goes back to 4 rather than to 0.
TEST_F(LevelTest, NextGameGoesOnAndAfterTheLastLevelToFour) {
    start(26);
    gm->NextGame();
    EXPECT_EQ(model->userData.CurrentLevel, 27);
    EXPECT_TRUE(gm->isPlaying);
    gm->NextGame();
    EXPECT_EQ(model->userData.CurrentLevel, 4);
    // One result, not three: each step clears the results of the level before it.
    EXPECT_EQ(gm->buildingResults.size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"level_start level 26", "level_start level 27",
                                                "level_start level 4"}));
}

TEST_F(LevelTest, AllResultsCompleteWinOnceRecordedAndSavedAtOnce) {
    setTargets(5, {1, 1});
    frames(1); // the manager's first frame: a first play would start its level then
    start(5);
    model->userData.isFirstPlay = true;
    feed(0, {-50, -300, 0});
    arrive();
    EXPECT_FALSE(gm->isWin) << "one of two results is no win";
    EXPECT_EQ(store.saves, 0);
    feed(1, {150, -300, 0});
    EXPECT_FALSE(gm->isWin) << "the last letter is still on its way";
    arrive();
    EXPECT_TRUE(gm->isWin);
    EXPECT_TRUE(gm->isPlaying);
    EXPECT_FALSE(model->userData.isFirstPlay);
    EXPECT_EQ(model->userData.levelCompleted.at(5), 1);
    EXPECT_EQ(count("level_win level 5"), 1);
    // Already in storage, before any pause or quit.
    ASSERT_EQ(store.saves, 1);
    EXPECT_EQ(store.committed.at("UserData"), userDataText(model->userData));
    EXPECT_TRUE(gm->Win->activeSelf());

    // Re-linking and hinting after the win record nothing more.
    feed(0, {-250, -300, 0});
    gm->OnHint();
    gm->CheckWin();
    arrive();
    EXPECT_EQ(count("level_win level 5"), 1);
    EXPECT_EQ(store.saves, 1);
}

TEST_F(LevelTest, AWinCountsThePlacedBuildingsKeepsTheBestAndShowsThePar) {
    gm->winScoreText = gm->Win->createChild("WinScoreText")->addComponent<TextLabel>("", 40);
    gm->winParStar = gm->Win->createChild("WinParStar");
    gm->winParStar->setActive(false);
    ASSERT_EQ(gm->ParOf(5), 2); // the fixture's par

    // Three buildings: one removed before the win, one left unlinked, one feeding the result.
    setTargets(5, {1});
    start(5);
    auto* removed = placeAt<BuildingSupply>("BuildingSupply", {-250, -300, 0});
    placeAt<BuildingSupply>("BuildingSupply", {250, -300, 0});
    EXPECT_EQ(gm->PlacedBuildings(), 2);
    gm->RemoveBuilding(removed);
    EXPECT_EQ(gm->PlacedBuildings(), 1);
    feed(0, {0, -300, 0});
    arrive();
    ASSERT_TRUE(gm->isWin);
    EXPECT_EQ(gm->placedAtWin(), 2);
    EXPECT_EQ(model->best, (BestRecord{{5, 2}}));
    EXPECT_EQ(store.committed.at("Best"), R"({"5":2})") << "saved with the win";
    EXPECT_EQ(store.committed.at("UserData"), userDataText(model->userData));
    EXPECT_TRUE(gm->winAtPar());
    EXPECT_EQ(gm->winScoreText->text, "2 buildings \u00b7 par 2");
    EXPECT_TRUE(gm->winParStar->activeSelf());
    EXPECT_EQ(gm->winScoreText->horizontal, HAlign::Right) << "set against the star";
    EXPECT_EQ(gm->winStars(), 3);
    EXPECT_EQ(store.committed.at("Stars"), R"({"5":3})") << "saved with the win";

    // A worse win keeps the best and earns no star.
    start(5);
    placeAt<BuildingSupply>("BuildingSupply", {250, -300, 0});
    placeAt<BuildingSupply>("BuildingSupply", {-250, -300, 0});
    feed(0, {0, -300, 0});
    arrive();
    ASSERT_TRUE(gm->isWin);
    EXPECT_EQ(gm->placedAtWin(), 3);
    EXPECT_EQ(model->BestOf(5), 2);
    EXPECT_FALSE(gm->winAtPar());
    EXPECT_EQ(gm->winScoreText->text, "3 buildings \u00b7 par 2");
    EXPECT_FALSE(gm->winParStar->activeSelf());
    EXPECT_EQ(gm->winScoreText->horizontal, HAlign::Center);
    EXPECT_EQ(gm->winStars(), 2);
    EXPECT_EQ(model->StarsOf(5), 3) << "the most stars stay";

    // A better one replaces it.
    gm->ruleTables().par[5] = 1;
    start(5);
    feed(0, {0, -300, 0});
    arrive();
    EXPECT_EQ(model->BestOf(5), 1);
    EXPECT_TRUE(gm->winAtPar());
    EXPECT_EQ(gm->winScoreText->text, "1 building \u00b7 par 1");
}

TEST(StarsFor, ThreeAtParTwoWithinTwoOverOneBeyond) {
    const struct {
        int placed, par, stars;
    } cases[] = {{1, 3, 3},  {3, 3, 3}, {4, 3, 2}, {5, 3, 2}, {6, 3, 1},
                 {40, 3, 1}, {1, 1, 3}, {3, 1, 2}, {4, 1, 1}, {2, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(starsFor(c.placed, c.par), c.stars) << c.placed << " against par " << c.par;
    }
}

// A hint that completed a result, even with the count at par: one star, no best, no stars
// kept, the par star not shown; what an earlier win kept stays; the level is still won.
TEST_F(LevelTest, AWinAHintCompletedEarnsOneStarAndKeepsNeitherBestNorStars) {
    gm->winParStar = gm->Win->createChild("WinParStar");
    for (int i = 0; i < 3; ++i) {
        gm->winStarNodes.push_back(gm->Win->createChild("Star" + std::to_string(i)));
        gm->winStarNodes.back()->setActive(false);
    }
    setTargets(5, {1, 1});
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "after a win kept a best" : "first win");
        if (earlier) {
            model->RecordBest(5, 4);
            model->RecordStars(5, 2);
        }
        start(5);
        feed(0, {-100, -300, 0});
        gm->OnHint();
        arrive();
        ASSERT_TRUE(gm->isWin);
        EXPECT_TRUE(gm->hintedWin());
        EXPECT_EQ(gm->placedAtWin(), 1);
        EXPECT_EQ(gm->winStars(), 1);
        EXPECT_FALSE(gm->winAtPar());
        EXPECT_FALSE(gm->winParStar->activeSelf());
        frames(300); // the payoff counts the stars in
        EXPECT_EQ(gm->winStarNodes[0]->activeSelf(), true);
        EXPECT_EQ(gm->winStarNodes[1]->activeSelf(), false);
        EXPECT_EQ(model->userData.levelCompleted.at(5), 1);
        EXPECT_EQ(model->BestOf(5), earlier ? 4 : 0);
        EXPECT_EQ(model->StarsOf(5), earlier ? 2 : 0);
        EXPECT_EQ(store.committed.count("Stars"), earlier ? 1u : 0u);
    }
    // The next start forgets the hinted win: a clean one earns its stars again.
    start(5);
    feed(0, {-100, -300, 0});
    feed(1, {100, -300, 0});
    arrive();
    ASSERT_TRUE(gm->isWin);
    EXPECT_FALSE(gm->hintedWin());
    EXPECT_EQ(gm->winStars(), 3);
    EXPECT_EQ(model->StarsOf(5), 3);
    frames(300);
    EXPECT_TRUE(gm->winStarNodes[2]->activeSelf());
}

// Shown with the level's name: the count as the player builds, and the par.
TEST_F(LevelTest, TheCountAndParShowDuringPlay) {
    gm->levelScoreText = gm->GameplayUI->node().createChild("Score")->addComponent<TextLabel>();
    setTargets(5, {1});
    start(5);
    EXPECT_EQ(gm->levelScoreText->text, "0 buildings · par 2");
    auto* placed = placeAt<BuildingSupply>("BuildingSupply", {-250, -300, 0});
    frames(1);
    EXPECT_EQ(gm->levelScoreText->text, "1 building · par 2");
    placeAt<BuildingSupply>("BuildingSupply", {250, -300, 0});
    frames(1);
    EXPECT_EQ(gm->levelScoreText->text, "2 buildings · par 2");
    gm->RemoveBuilding(placed);
    frames(1);
    EXPECT_EQ(gm->levelScoreText->text, "1 building · par 2");
    // The next level starts its own line at once, not a frame later.
    gm->ruleTables().par[6] = 7;
    setTargets(6, {1});
    start(6);
    EXPECT_EQ(gm->levelScoreText->text, "0 buildings · par 7");
}

TEST(WinScoreLine, CountAndParOrTheCountAlone) {
    const World world;
    EXPECT_EQ(winScoreLine(world, 4, 3), "4 buildings \u00b7 par 3");
    EXPECT_EQ(winScoreLine(world, 1, 1), "1 building \u00b7 par 1");
    EXPECT_EQ(winScoreLine(world, 5, 0), "5 buildings");
}

TEST_F(LevelTest, TheTutorialsOwnSuppliesAreNotCounted) {
    start(1);
    ASSERT_GE(gm->buildingGames.size(), 3u) << "two supplies and the result";
    EXPECT_EQ(gm->PlacedBuildings(), 0);
    // Nor in the par: the table's counts every building of the fewest, its supplies too.
    gm->ruleTables().par[0] = 1;
    gm->ruleTables().par[1] = 4;
    gm->ruleTables().par[2] = 2;
    gm->ruleTables().par[5] = 4;
    EXPECT_EQ(gm->ParOf(0), 1) << "level 0 places no supply of its own";
    EXPECT_EQ(gm->ParOf(1), 2);
    EXPECT_EQ(gm->ParOf(2), 1);
    EXPECT_EQ(gm->ParOf(5), 4);
}

// The payoff on the reference canvas (1920 tall): the bars wait beyond the screen's edges
// while the machine lights up and the fanfare plays, then close, the top one to a cap and
// the bottom one to the middle, and the stars this win earned are counted in one by one.
TEST_F(LevelTest, TheWinsPayoffLightsTheMachineThenClosesTheBarsAndCountsTheStars) {
    for (int i = 0; i < 3; ++i) {
        Node* star = gm->Win_shadow_bottom->createChild("Star" + std::to_string(i));
        star->setActive(false);
        gm->winStarNodes.push_back(star);
    }
    setTargets(5, {2});
    setTargets(6, {1});
    start(5);
    // Three buildings against the fixture's par of 2: two stars.
    placeAt<BuildingSupply>("BuildingSupply", {250, -300, 0});
    Node* top = gm->Win_shadow_top;
    Node* bottom = gm->Win_shadow_bottom;
    EXPECT_EQ(y(top), 960);
    EXPECT_EQ(y(bottom), -960);
    auto* s = placeAt<BuildingSupply>("BuildingSupply", {-50, -300, 0});
    auto* c = placeAt<BuildingCurve>("BuildingCurve", {-50, 100, 0});
    ASSERT_TRUE(s->Link(c));
    ASSERT_TRUE(c->Link(gm->buildingResults[0]));
    arrive();
    ASSERT_EQ(gm->placedAtWin(), 3);
    ASSERT_EQ(gm->winStars(), 2);
    ASSERT_TRUE(gm->isWin);
    const auto glows = [&](LineBase* link) {
        std::vector<Image*> out;
        for (Line* segment : link->lines) {
            out.push_back(segment->glow);
        }
        return out;
    };
    const std::vector<Image*> first = glows(dynamic_cast<LineBase*>(s->outGoLines.at(0)));
    const std::vector<Image*> last = glows(dynamic_cast<LineBase*>(c->outGoLines.at(0)));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(last.empty());
    EXPECT_TRUE(gm->Win->activeSelf()) << "its clear cover keeps presses off the machine";
    EXPECT_EQ(effectNames().back(), "Fanfare");

    frames(6); // 0.1 s: the light sets out from the source
    EXPECT_GT(first.front()->color.a, 0);
    EXPECT_EQ(last.back()->color.a, 0) << "the light reaches the result last";
    frames(48); // 0.9 s: the whole machine lit, the bars still away
    for (const auto* list : {&first, &last}) {
        for (Image* g : *list) {
            EXPECT_TRUE(g->node().activeSelf());
            EXPECT_EQ(g->color.a, 1);
        }
    }
    EXPECT_EQ(gm->GameplayUI->alpha(), 0);
    EXPECT_EQ(gm->ItemUI->alpha(), 0);
    EXPECT_EQ(y(top), 960);
    EXPECT_EQ(y(bottom), -960);
    frames(21); // 1.25 s: the bars close, the light fades
    EXPECT_LT(y(top), 960);
    EXPECT_GT(y(top), 960 - WinCelebration::kCapHeight);
    EXPECT_GT(y(bottom), -960);
    EXPECT_LT(y(bottom), 0);
    EXPECT_EQ(gm->celebration().starsShown(), 0);
    frames(12); // 1.45 s: the first star
    EXPECT_EQ(gm->celebration().starsShown(), 1);
    EXPECT_TRUE(gm->winStarNodes[0]->activeSelf());
    EXPECT_FALSE(gm->winStarNodes[1]->activeSelf());
    frames(60); // 2.45 s: at rest
    EXPECT_EQ(y(top), 960 - WinCelebration::kCapHeight);
    EXPECT_EQ(y(bottom), 0) << "the banner covers the lower half, no more";
    EXPECT_EQ(gm->celebration().starsShown(), 2);
    EXPECT_TRUE(gm->winStarNodes[1]->activeSelf());
    EXPECT_FALSE(gm->winStarNodes[2]->activeSelf()) << "two stars earned, two counted";
    EXPECT_EQ(gm->winStarNodes[1]->localScale(), (Vec3{1, 1, 1}));
    for (Image* g : last) {
        EXPECT_FALSE(g->node().activeSelf());
    }
    EXPECT_FALSE(gm->celebration().running());
    // A taller window: the cap stays at the screen's top, the bottom bar at its middle.
    canvasNode->size = {1080, 2400};
    frames(1);
    EXPECT_EQ(y(top), 1200 - WinCelebration::kCapHeight);
    EXPECT_EQ(y(bottom), 0);
    canvasNode->size = Canvas::kReferenceResolution;
    frames(1);
    EXPECT_EQ(y(top), 960 - WinCelebration::kCapHeight);

    gm->NextGame();
    EXPECT_EQ(model->userData.CurrentLevel, 6);
    EXPECT_EQ(gm->buildingResults.size(), 1u) << "the map is ready before the banner opens";
    EXPECT_TRUE(gm->Win->activeSelf());
    frames(10);
    EXPECT_GT(y(bottom), -960);
    frames(10); // past 0.3 s
    EXPECT_EQ(y(top), 960);
    EXPECT_EQ(y(bottom), -960);
    EXPECT_FALSE(gm->Win->activeSelf());
    for (Node* star : gm->winStarNodes) {
        EXPECT_FALSE(star->activeSelf());
    }
    frames(20); // past the 0.3 s fade in
    EXPECT_EQ(gm->GameplayUI->alpha(), 1);
    EXPECT_EQ(gm->ItemUI->alpha(), 1);
}

// Frame by frame, the level is won in the frame the target's token reaches the result's
// port, not before: whether the last link made is the one into the result or one further
// up the machine.
TEST_F(LevelTest, TheWinComesWhenTheLastLetterArrives) {
    for (const bool intoResultLast : {true, false}) {
        SCOPED_TRACE(intoResultLast ? "link into the result last" : "link from the supply last");
        setTargets(5, {2});
        start(5);
        auto* s = placeAt<BuildingSupply>("BuildingSupply", {-50, -300, 0});
        auto* c = placeAt<BuildingCurve>("BuildingCurve", {-50, 100, 0});
        BuildingBase* result = gm->buildingResults[0];
        ASSERT_TRUE(intoResultLast ? s->Link(c) : c->Link(result));
        frames(90); // nothing complete yet: tokens of other letters come and go
        ASSERT_FALSE(result->isComplete());
        ASSERT_TRUE(intoResultLast ? c->Link(result) : s->Link(c));
        ASSERT_TRUE(result->isComplete()) << "the target is on the link";
        auto* into = dynamic_cast<LineBase*>(c->outGoLines.at(0));
        ASSERT_NE(into, nullptr);

        const Character* carrier = nullptr; // the first token carrying the target
        int frame = 0;
        for (; frame < 600; ++frame) {
            for (const Character* t : into->characters) {
                if (!carrier && t->CharID == result->outputID()) {
                    carrier = t;
                }
            }
            const bool arrived =
                carrier && std::find(into->characters.begin(), into->characters.end(), carrier) ==
                               into->characters.end();
            if (arrived) {
                break;
            }
            ASSERT_FALSE(gm->isWin) << "won at frame " << frame << " with the letter on its way";
            EXPECT_EQ(count("level_win level 5"), 0);
            frames(1);
        }
        ASSERT_NE(carrier, nullptr);
        EXPECT_GT(frame, 10) << "the letter took its time along the link";
        EXPECT_TRUE(gm->isWin) << "won in the frame the letter arrived";
        EXPECT_EQ(count("level_win level 5"), 1);
        events.clear();
    }
}

// Next pressed while the fanfare plays and the stars are still to come: the payoff stops
// where it is, the next level opens as usual and the record keeps the win.
TEST_F(LevelTest, NextDuringThePayoffOpensTheNextLevelAndKeepsTheWin) {
    Node* star = gm->Win_shadow_bottom->createChild("Star0");
    star->setActive(false);
    gm->winStarNodes = {star};
    setTargets(5, {1});
    setTargets(6, {1});
    start(5);
    feed(0, {-50, -300, 0});
    arrive();
    ASSERT_TRUE(gm->isWin);
    frames(75); // the bars on their way in, the star not yet counted
    ASSERT_TRUE(gm->celebration().running());
    gm->NextGame();
    EXPECT_FALSE(gm->isWin);
    EXPECT_FALSE(gm->celebration().running());
    frames(150);
    EXPECT_FALSE(gm->Win->activeSelf());
    EXPECT_FALSE(star->activeSelf()) << "no star of the last win comes in late";
    EXPECT_EQ(y(gm->Win_shadow_top), 960);
    EXPECT_EQ(y(gm->Win_shadow_bottom), -960);
    EXPECT_EQ(gm->GameplayUI->alpha(), 1);
    EXPECT_EQ(gm->ItemUI->alpha(), 1);
    EXPECT_EQ(model->userData.levelCompleted.at(5), 1);
    UserData atWin = model->userData;
    atWin.CurrentLevel = 5; // saved with the win, before Next moved on
    EXPECT_EQ(store.committed.at("UserData"), userDataText(atWin));
    EXPECT_EQ(count("level_win level 5"), 1);
}

// A level won while the banner of the last win is still opening over it (a hint on the
// first frame): the opening is cut short, so it cannot hide the new banner or bring the
// controls back, and the new win's payoff runs whole; both wins are in the record.
TEST_F(LevelTest, AWinWhileTheLastBannerOpensRunsItsOwnPayoff) {
    Node* star = gm->Win_shadow_bottom->createChild("Star0");
    star->setActive(false);
    gm->winStarNodes = {star}; // the hinted win earns one
    setTargets(5, {1});
    setTargets(6, {1});
    start(5);
    feed(0, {-50, -300, 0});
    arrive();
    frames(150); // the first payoff at rest
    gm->NextGame();
    frames(5); // the bars opening
    gm->OnHint();
    ASSERT_TRUE(gm->isWin);
    EXPECT_EQ(model->userData.CurrentLevel, 6);
    frames(150);
    EXPECT_TRUE(gm->Win->activeSelf());
    EXPECT_EQ(y(gm->Win_shadow_top), 960 - WinCelebration::kCapHeight);
    EXPECT_EQ(y(gm->Win_shadow_bottom), 0);
    EXPECT_EQ(gm->GameplayUI->alpha(), 0);
    EXPECT_EQ(gm->ItemUI->alpha(), 0);
    EXPECT_TRUE(star->activeSelf());
    EXPECT_EQ(model->userData.levelCompleted.at(5), 1);
    EXPECT_EQ(model->userData.levelCompleted.at(6), 1);
    EXPECT_EQ(count("level_win level 5"), 1);
    EXPECT_EQ(count("level_win level 6"), 1);
}

TEST_F(LevelTest, WinningLevelZeroHidesTheControlsAtOnce) {
    start(0);
    feed(0, {-50, -300, 0});
    arrive();
    ASSERT_TRUE(gm->isWin);
    EXPECT_EQ(gm->GameplayUI->alpha(), 0);
    EXPECT_EQ(gm->tutorial().TutorialStep, -1);
}

// A win's fades still running when a level starts from the level list leave the new
// level's controls alone.
TEST_F(LevelTest, AStartFromTheLevelListStopsAnEarlierWinsTweens) {
    start(5);
    feed(0, {-50, -300, 0});
    arrive();
    ASSERT_TRUE(gm->isWin);
    frames(70); // the bars on their way in
    gm->OnShowLevel();
    EXPECT_FALSE(gm->isPlaying);
    start(6);
    frames(200);
    EXPECT_EQ(gm->GameplayUI->alpha(), 1);
    EXPECT_EQ(gm->ItemUI->alpha(), 1);
    EXPECT_EQ(y(gm->Win_shadow_top), 960);
    EXPECT_EQ(y(gm->Win_shadow_bottom), -960);
    EXPECT_FALSE(gm->Win->activeSelf());
}

TEST_F(LevelTest, HintCompletesTheFirstIncompleteResultFromLevelThree) {
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        setTargets(level, {1, 1, 1});
        start(level);
        feed(0, {-300, -300, 0});
        arrive();
        gm->OnHint();
        auto* r1 = static_cast<BuildingResult*>(gm->buildingResults[1]);
        auto* r2 = static_cast<BuildingResult*>(gm->buildingResults[2]);
        EXPECT_EQ(r1->isHint, level == 3);
        EXPECT_EQ(r1->isComplete(), level == 3);
        EXPECT_FALSE(r2->isHint);
        EXPECT_FALSE(gm->isWin);
    }
    gm->OnHint();
    EXPECT_TRUE(gm->isWin) << "the last hint completes the level at once";
}

// Below level 3 the click is ignored, and both the content and the button's state stay at rest.
TEST_F(LevelTest, ToolbarToggleSlidesTheContentFromLevelThree) {
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        start(level);
        const bool works = level == 3;
        gm->OnBtnShowRound2Click(true);
        frames(20);
        EXPECT_EQ(gm->BuildingUIContent->anchoredPosition(), (works ? Vec2{0, 0} : kContentRest));
        EXPECT_EQ(gm->BtnShow2Round->state(), works ? 1 : 0);
        gm->OnBtnShowRound2Click(false);
        frames(20);
        EXPECT_EQ(gm->BuildingUIContent->anchoredPosition(), kContentRest);
        EXPECT_EQ(gm->BtnShow2Round->state(), 0);
    }
    // A new level puts the toolbar back at rest at once.
    gm->OnBtnShowRound2Click(true);
    // Five frames leave the slide unfinished, so the start has a running tween to stop.
    frames(5);
    start(4);
    EXPECT_EQ(gm->BuildingUIContent->anchoredPosition(), kContentRest);
    EXPECT_EQ(gm->BtnShow2Round->state(), 0);
    // Long enough for the interrupted slide to have ended, had it gone on after the start.
    frames(20);
    EXPECT_EQ(gm->BuildingUIContent->anchoredPosition(), kContentRest);
}

TEST_F(LevelTest, StopGameGivesEverythingBackAndRestsTheView) {
    setTargets(5, {2});
    start(5);
    auto* s = placeAt<BuildingSupply>("BuildingSupply", {-50, -300, 0});
    auto* c = placeAt<BuildingCurve>("BuildingCurve", {-50, 100, 0});
    ASSERT_TRUE(s->Link(c));
    ASSERT_TRUE(c->Link(gm->buildingResults[0]));
    arrive();
    ASSERT_TRUE(gm->isWin);
    gm->tutorial().buildingGames_temp_1.push_back(
        gm->SpawnItem<BuildingBase>("BuildingFlip", gm->buildingHolder));
    frames(60); // tokens under way
    ObjectPool& pool = world.pool();
    ASSERT_GT(pool.liveCount("Character"), 0u);
    gm->mapHolder->setAnchoredPosition({300, 200});
    gm->mapHolder->setLocalScale({2.5f, 2.5f, 2.5f});
    model->userData.BaseMapScale = 1.75f;

    gm->StopGame();
    for (const char* kind : {"BuildingResult", "BuildingSupply", "BuildingCurve", "BuildingFlip",
                             "LineBase", "Line", "Character"}) {
        EXPECT_EQ(pool.liveCount(kind), 0u) << kind;
    }
    EXPECT_TRUE(gm->buildingGames.empty());
    EXPECT_TRUE(gm->tutorial().buildingGames_temp_1.empty());
    EXPECT_TRUE(gm->buildingResults.empty());
    EXPECT_FALSE(gm->isPlaying);
    EXPECT_TRUE(gm->isWin) << "the next start clears the win";
    EXPECT_EQ(gm->Grid->size, (Vec2{3002, 3002}));
    EXPECT_EQ(gm->mapHolder->localPosition(), GameplayConfig::MapBasePos);
    EXPECT_EQ(gm->mapHolder->localScale(), (Vec3{1.75f, 1.75f, 1.75f}));
    EXPECT_EQ(gm->tempHolder->localScale(), (Vec3{1.75f, 1.75f, 1.75f}));
    frames(60);
    EXPECT_EQ(pool.liveCount("Character"), 0u) << "no token comes back after the stop";
}

// A level's stop gives every building back to the pool as it is, linked looks and all.
// The same objects used again, as a new map building or as a press's dragged copy, show
// every port free.
TEST_F(LevelTest, ABuildingBackFromThePoolShowsFreePorts) {
    BuildingBase* toolbar = gm->SpawnItem<BuildingBase>("BuildingSupply", canvasNode);
    toolbar->OnAdd(gm, StageBuilding::onUI, nullptr, 0, 0, false);
    setTargets(5, {2});
    start(5);
    std::vector<BuildingBase*> linked;
    for (const float x : {-200.0f, 200.0f}) {
        auto* s = placeAt<BuildingSupply>("BuildingSupply", {x, -300, 0});
        auto* c = placeAt<BuildingCurve>("BuildingCurve", {x, 100, 0});
        ASSERT_TRUE(s->Link(c));
        ASSERT_EQ(s->OutImage->picture, "dot_out_linked");
        linked.push_back(s);
    }
    gm->StopGame();
    start(5);

    BuildingBase* onMap = placeAt<BuildingSupply>("BuildingSupply", {0, -300, 0});
    toolbar->spawnTempClone(0);
    BuildingBase* copy = toolbar->tempClone;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->buildingStage, StageBuilding::temp);
    std::vector<BuildingBase*> reused{onMap, copy};
    std::sort(reused.begin(), reused.end());
    std::sort(linked.begin(), linked.end());
    ASSERT_EQ(reused, linked) << "the pool hands the linked objects back";
    EXPECT_EQ(onMap->OutImage->picture, "dot_out_free");
    EXPECT_EQ(copy->OutImage->picture, "dot_out_free");
    gm->DespawnItem(&copy->node());
    toolbar->tempClone = nullptr;
}

// A missing entry is met by staying stopped: no building, no start event, and an error in the log.
TEST_F(LevelTest, ALevelWithoutAnEntryLogsOneErrorAndDoesNotStart) {
    setTargets(7, {}, false);
    start(7);
    EXPECT_FALSE(gm->isPlaying);
    EXPECT_TRUE(gm->buildingGames.empty());
    EXPECT_TRUE(events.empty());
    int errors = 0;
    for (const LogLine& l : world.log().lines()) {
        // Errors from the whole log are counted, so one logged during the setup would fail the
        // test as well; lines of other levels don't count.
        errors += l.level == LogLevel::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
}

} // namespace
} // namespace glyph::test
