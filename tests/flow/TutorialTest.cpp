// The guided levels: how levels 0, 1 and 2 lay out, what each drop does to the map, the
// toolbar and the hints, the placement refusals around the guides, the win that ends a
// tutorial and the clean start of the first level without one.

#include "flow/LevelFixture.h"

#include "rules/BuildingLink.h"
#include "rules/GameplayConfig.h"

#include <algorithm>
#include <utility>

namespace glyph::test {
namespace {

class TutorialTest : public LevelTest {
public:
    TutorialTest() {
        // Toolbar order as the scene's: supply, curve, flip, (mirror), merge.
        const char* kinds[] = {"BuildingSupply", "BuildingCurve", "BuildingFlip", "BuildingFlip",
                               "BuildingMerge2"};
        for (int i = 0; i < 5; ++i) {
            auto* b = gm->SpawnItem<BuildingBase>(kinds[i], gm->BuildingUIHolder);
            b->node().setLocalPosition({static_cast<float>(i) * 200 - 400, -260, 0});
            b->OnAdd(gm, StageBuilding::onUI, nullptr, 0, 0, false);
            gm->buildingUIs.push_back(b);
        }
        // One result each that no supply alone completes, as in the shipped levels.
        setTargets(1, {39});
        setTargets(2, {39});
        gm->tutorial().tut_building_temp = gm->mapHolder->createChild("tut_building_temp");
        gm->tutorial().BtnHelp = canvasNode->createChild("BtnHelp");
        const std::pair<std::vector<Node*>*, int> hints[] = {{&gm->tutorial().Tutorial_1, 3},
                                                             {&gm->tutorial().Tutorial_2, 4},
                                                             {&gm->tutorial().Tutorial_3, 2}};
        for (const auto& [list, n] : hints) {
            for (int i = 0; i < n; ++i) {
                list->push_back(canvasNode->createChild("Hint"));
            }
        }
    }

    // A drop from toolbar building `tool` at `at`, as a release over the map makes it.
    BuildingBase* drop(std::size_t tool, Vec3 at) {
        BuildingBase* ui = gm->buildingUIs.at(tool);
        auto* copy = gm->SpawnItem<BuildingBase>(ui->BuildingName, gm->tempHolder);
        copy->OnAdd(gm, StageBuilding::temp, ui, 0, 0, true);
        copy->node().setLocalPosition(at);
        EXPECT_TRUE(gm->isValidPlacePos(at, copy->size(), ui, false));
        gm->AddBuilding(copy);
        return copy;
    }

    // The toolbar buildings standing on the cover, by toolbar index.
    std::vector<std::size_t> onCover() const {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < gm->buildingUIs.size(); ++i) {
            if (gm->buildingUIs[i]->node().parent() == gm->tutorial().tutScrollCover) {
                out.push_back(i);
            }
        }
        return out;
    }

    static std::vector<bool> shown(const std::vector<Node*>& hints) {
        std::vector<bool> out;
        for (const Node* n : hints) {
            out.push_back(n->activeSelf());
        }
        return out;
    }

    // Every link on the map as (from, to) building pointers.
    std::vector<std::pair<BuildingBase*, BuildingBase*>> links() const {
        std::vector<std::pair<BuildingBase*, BuildingBase*>> out;
        for (BuildingBase* b : gm->buildingGames) {
            for (BuildingLink* l : b->outGoLines) {
                out.emplace_back(l->from, l->to);
            }
        }
        return out;
    }

    Vec3 at(const BuildingBase* b) const { return b->node().localPosition(); }

    void panAway() { gm->mapHolder->setLocalPosition({300, 200, 0}); }
};

TEST_F(TutorialTest, LevelZeroStartsWithOnlyTheSupplyToTake) {
    start(0);
    EXPECT_EQ(gm->tutorial().TutorialStep, 0);
    EXPECT_FALSE(gm->GameplayUI->node().activeSelf());
    EXPECT_FALSE(gm->BtnShow2Round->node().activeSelf());
    EXPECT_TRUE(gm->ItemUI->node().activeSelf());
    EXPECT_TRUE(gm->tutorial().tutScrollCover->activeSelf());
    EXPECT_TRUE(gm->tutorial().BtnHelp->activeSelf());
    EXPECT_EQ(onCover(), std::vector<std::size_t>{0});
    ASSERT_EQ(gm->tutorial().buildingGames_temp_1.size(), 1u);
    BuildingBase* guide = gm->tutorial().buildingGames_temp_1[0];
    EXPECT_EQ(guide->BuildingName, "BuildingSupply");
    EXPECT_EQ(at(guide), (Vec3{0, -50, 0}));
    EXPECT_EQ(guide->node().parent(), gm->tutorial().tut_building_temp);
    EXPECT_EQ(guide->buildingStage, StageBuilding::temp);
    EXPECT_FALSE(guide->isTempMoving);
    EXPECT_EQ(gm->buildingGames.size(), 1u); // the result alone
    EXPECT_EQ(shown(gm->tutorial().Tutorial_1), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(shown(gm->tutorial().Tutorial_2), (std::vector<bool>{false, false, false, false}));
    // A guide does not follow the pointer as a dragged copy would.
    frames(5);
    EXPECT_EQ(at(guide), (Vec3{0, -50, 0}));
}

TEST_F(TutorialTest, LevelZeroDropGoesToTheGuidesPlaceAndLeavesTheLinkToThePlayer) {
    start(0);
    panAway(); // the view is not reset by this step
    BuildingBase* s = drop(0, {400, 300, 0});
    EXPECT_EQ(gm->tutorial().TutorialStep, 1);
    EXPECT_EQ(at(s), (Vec3{0, -50, 0}));
    EXPECT_TRUE(gm->tutorial().buildingGames_temp_1.empty());
    EXPECT_FALSE(gm->ItemUI->node().activeSelf());
    EXPECT_TRUE(onCover().empty());
    EXPECT_EQ(shown(gm->tutorial().Tutorial_1), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(links().empty());
    EXPECT_EQ(gm->mapHolder->localPosition(), (Vec3{300, 200, 0}));
    // The player's link wins the level, and the win ends the tutorial.
    ASSERT_TRUE(s->Link(gm->buildingResults[0]));
    arrive();
    EXPECT_TRUE(gm->isWin);
    EXPECT_EQ(gm->tutorial().TutorialStep, -1);
    EXPECT_FALSE(gm->tutorial().tutScrollCover->activeSelf());
    EXPECT_TRUE(gm->ItemUI->node().activeSelf());
    EXPECT_TRUE(gm->GameplayUI->node().activeSelf());
    EXPECT_EQ(shown(gm->tutorial().Tutorial_1), (std::vector<bool>{false, false, false}));
    for (BuildingBase* b : gm->buildingUIs) {
        EXPECT_EQ(b->node().parent(), gm->BuildingUIHolder);
    }
}

TEST_F(TutorialTest, LevelOneFlipDropIsLinkedFromTheLeftSupplyAndTheMergeComesUp) {
    start(1);
    EXPECT_EQ(gm->tutorial().TutorialStep, 0);
    EXPECT_TRUE(gm->GameplayUI->node().activeSelf());
    EXPECT_FALSE(gm->BtnShow2Round->node().activeSelf());
    EXPECT_EQ(onCover(), std::vector<std::size_t>{2});
    EXPECT_EQ(shown(gm->tutorial().Tutorial_2), (std::vector<bool>{true, true, false, false}));
    ASSERT_EQ(gm->tutorial().buildingGames_temp.size(), 2u);
    BuildingBase* left = gm->tutorial().buildingGames_temp[0];
    BuildingBase* right = gm->tutorial().buildingGames_temp[1];
    EXPECT_EQ(at(left), (Vec3{-150, -50, 0}));
    EXPECT_EQ(at(right), (Vec3{150, -50, 0}));
    EXPECT_EQ(left->outputID(), 1);
    ASSERT_EQ(gm->tutorial().buildingGames_temp_1.size(), 2u);
    EXPECT_EQ(gm->tutorial().buildingGames_temp_1[0]->BuildingName, "BuildingFlip");
    EXPECT_EQ(at(gm->tutorial().buildingGames_temp_1[0]), (Vec3{-125, 150, 0}));
    EXPECT_EQ(gm->tutorial().buildingGames_temp_1[1]->BuildingName, "BuildingMerge2");
    EXPECT_EQ(at(gm->tutorial().buildingGames_temp_1[1]), (Vec3{0, 300, 0}));

    // The merge's spot is kept free while the flip is placed.
    const Vec2 size = gm->tutorial().buildingGames_temp_1[1]->size();
    EXPECT_FALSE(gm->isValidPlacePos({0, 300, 0}, size, gm->buildingUIs[4], false));

    panAway();
    BuildingBase* flip = drop(2, {-400, 500, 0});
    EXPECT_EQ(gm->tutorial().TutorialStep, 1);
    EXPECT_EQ(at(flip), (Vec3{-125, 150, 0}));
    EXPECT_EQ(links(), (std::vector<std::pair<BuildingBase*, BuildingBase*>>{{left, flip}}));
    EXPECT_EQ(gm->tutorial().buildingGames_temp, (std::vector<BuildingBase*>{left, right, flip}));
    ASSERT_EQ(gm->tutorial().buildingGames_temp_1.size(), 1u);
    EXPECT_EQ(gm->tutorial().buildingGames_temp_1[0]->BuildingName, "BuildingMerge2");
    EXPECT_EQ(onCover(), std::vector<std::size_t>{4});
    EXPECT_EQ(shown(gm->tutorial().Tutorial_2), (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(gm->BtnShow2Round->node().activeSelf());
    EXPECT_EQ(gm->BtnShow2Round->state(), 1);
    ASSERT_TRUE(gm->restPose());
    EXPECT_EQ(gm->mapHolder->anchoredPosition(), gm->restPose()->position); // the view rests
    frames(20);
    EXPECT_EQ(gm->BuildingUIContent->anchoredPosition(), (Vec2{0, 0}));
    // After the flip's step the merge may go on its spot.
    EXPECT_TRUE(gm->isValidPlacePos({0, 300, 0}, size, gm->buildingUIs[4], false));
}

TEST_F(TutorialTest, LevelOneMergeDropLinksTheLineItsOwnWay) {
    start(1);
    BuildingBase* left = gm->tutorial().buildingGames_temp[0];
    BuildingBase* right = gm->tutorial().buildingGames_temp[1];
    BuildingBase* flip = drop(2, {-400, 500, 0});
    frames(20);
    // The player links on their own meanwhile; those links go at the next drop.
    BuildingBase* result = gm->buildingResults[0];
    ASSERT_TRUE(right->Link(result));
    ASSERT_EQ(links().size(), 2u);
    BuildingBase* merge = drop(4, {400, 600, 0});
    EXPECT_EQ(gm->tutorial().TutorialStep, -1);
    EXPECT_EQ(at(merge), (Vec3{0, 300, 0}));
    auto sorted = links();
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::pair<BuildingBase*, BuildingBase*>> want{
        {left, flip}, {flip, merge}, {right, merge}};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want);
    // The flip feeds the merge's first input, the right supply its second.
    ASSERT_EQ(merge->inGoLines.size(), 2u);
    EXPECT_EQ(merge->inGoLines[0]->from, flip);
    EXPECT_EQ(merge->inGoLines[1]->from, right);
    EXPECT_TRUE(gm->tutorial().buildingGames_temp_1.empty());
    EXPECT_TRUE(onCover().empty());
    EXPECT_TRUE(gm->tutorial().tutScrollCover->activeSelf()); // until the win
    EXPECT_EQ(shown(gm->tutorial().Tutorial_2), (std::vector<bool>{false, false, false, false}));
}

TEST_F(TutorialTest, LevelTwoCurveDropIsLinkedFromTheSupply) {
    start(2);
    EXPECT_EQ(onCover(), std::vector<std::size_t>{1});
    EXPECT_EQ(shown(gm->tutorial().Tutorial_3), (std::vector<bool>{true, true}));
    ASSERT_EQ(gm->tutorial().buildingGames_temp.size(), 1u);
    BuildingBase* supply = gm->tutorial().buildingGames_temp[0];
    EXPECT_EQ(at(supply), (Vec3{0, -50, 0}));
    ASSERT_EQ(gm->tutorial().buildingGames_temp_1.size(), 1u);
    EXPECT_EQ(at(gm->tutorial().buildingGames_temp_1[0]), (Vec3{25, 200, 0}));
    ASSERT_TRUE(supply->Link(gm->buildingResults[0])); // the player's, gone at the drop
    BuildingBase* curve = drop(1, {-500, 500, 0});
    EXPECT_EQ(gm->tutorial().TutorialStep, -1);
    EXPECT_EQ(at(curve), (Vec3{25, 200, 0}));
    EXPECT_EQ(links(), (std::vector<std::pair<BuildingBase*, BuildingBase*>>{{supply, curve}}));
    EXPECT_TRUE(gm->tutorial().buildingGames_temp_1.empty());
    EXPECT_EQ(shown(gm->tutorial().Tutorial_3), (std::vector<bool>{false, false}));
    // A later drop is a plain one.
    BuildingBase* more = drop(0, {-500, -500, 0});
    EXPECT_EQ(at(more), (Vec3{-500, -500, 0}));
}

TEST_F(TutorialTest, AMapBuildingMayNotMoveOntoAGuide) {
    struct Case {
        int level;
        Vec3 guide;
    };
    for (const Case c : {Case{1, {-125, 150, 0}}, Case{1, {0, 300, 0}}, Case{2, {25, 200, 0}}}) {
        SCOPED_TRACE(c.level);
        start(c.level);
        BuildingBase* supply = gm->tutorial().buildingGames_temp[0];
        EXPECT_FALSE(gm->isValidPlacePos(c.guide, supply->size(), supply, true));
        EXPECT_TRUE(gm->isValidPlacePos({-600, 600, 0}, supply->size(), supply, true));
        // Dropped on a guide, a map building finds nothing there to link to.
        EXPECT_EQ(gm->ClosestBuildingToPos(c.guide, supply), nullptr);
    }
}

TEST_F(TutorialTest, ALevelStartedAgainBeginsItsTutorialAfresh) {
    start(1);
    drop(2, {-400, 500, 0});
    start(1);
    EXPECT_EQ(gm->tutorial().TutorialStep, 0);
    EXPECT_EQ(gm->buildingGames.size(), 3u); // the result and the two supplies
    EXPECT_EQ(gm->tutorial().buildingGames_temp.size(), 2u);
    EXPECT_EQ(gm->tutorial().buildingGames_temp_1.size(), 2u);
    EXPECT_EQ(onCover(), std::vector<std::size_t>{2});
    EXPECT_EQ(gm->BuildingUIContent->anchoredPosition(), kContentRest);
    EXPECT_TRUE(links().empty());
}

TEST_F(TutorialTest, LevelThreeStartsWithNoTutorial) {
    start(1);
    drop(2, {-400, 500, 0});
    frames(5); // the toolbar is on its way up
    start(3);
    EXPECT_EQ(gm->tutorial().TutorialStep, -1);
    EXPECT_TRUE(gm->tutorial().buildingGames_temp_1.empty());
    EXPECT_TRUE(gm->tutorial().buildingGames_temp.empty());
    EXPECT_EQ(gm->buildingGames.size(), gm->buildingResults.size());
    EXPECT_FALSE(gm->tutorial().tutScrollCover->activeSelf());
    EXPECT_TRUE(gm->tutorial().BtnHelp->activeSelf()); // the reference of the buildings
    EXPECT_TRUE(gm->BtnShow2Round->node().activeSelf());
    EXPECT_EQ(gm->BtnShow2Round->state(), 0);
    frames(30);
    EXPECT_EQ(gm->BuildingUIContent->anchoredPosition(), kContentRest);
    EXPECT_TRUE(onCover().empty());
    for (const std::vector<Node*>* list :
         {&gm->tutorial().Tutorial_1, &gm->tutorial().Tutorial_2, &gm->tutorial().Tutorial_3}) {
        for (const Node* n : *list) {
            EXPECT_FALSE(n->activeSelf());
        }
    }
    // Drops are plain ones.
    BuildingBase* s = drop(0, {-500, -500, 0});
    EXPECT_EQ(at(s), (Vec3{-500, -500, 0}));
}

} // namespace
} // namespace glyph::test
