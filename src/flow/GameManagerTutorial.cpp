/*
 * Leads the player through the first levels with guide buildings, a cover over the toolbar and a
 * few shown or hidden scene objects. SetupTutorial puts all of that back to rest, then
 * prepareLevelTutorial lays out the level's first step. Each drop handed to runTutorialStep moves
 * TutorialStep on, snaps the building to its guide's spot and links the line. Two lists carry the
 * state: buildingGames_temp holds the lesson's real buildings, buildingGames_temp_1 the guides.
 * Both are read by index, so the order in which they are filled matters.
 */
#include "flow/GameManager.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/StateSwitcher.h"
#include "rules/BuildingBase.h"

#include <cstddef>

namespace glyph {

namespace {

// The toolbar indexes of the buildings each step hands the player.
constexpr std::size_t kToolSupply = 0;
constexpr std::size_t kToolCurve = 1;
constexpr std::size_t kToolFlip = 2;
constexpr std::size_t kToolMerge2 = 4;

// Where the tutorial's buildings stand, in map coordinates.
constexpr Vec3 kLevel0Supply{0, -50, 0};
constexpr Vec3 kLevel1LeftSupply{-150, -50, 0};
constexpr Vec3 kLevel1RightSupply{150, -50, 0};
constexpr Vec3 kLevel1Flip{-125, 150, 0};
constexpr Vec3 kLevel1Merge{0, 300, 0};
constexpr Vec3 kLevel2Supply{0, -50, 0};
constexpr Vec3 kLevel2Curve{25, 200, 0};

// The toolbar content slides up to its second row when the merge step begins.
constexpr float kToolbarSlide = 0.3f;

void show(Node* n, bool on) {
    if (n) {
        n->setActive(on);
    }
}

void showGroup(FadeGroup* g, bool on) {
    if (g) {
        g->node().setActive(on);
    }
}

// An index past the end is ignored, so a list with fewer objects simply shows fewer.
void showAt(const std::vector<Node*>& objects, std::size_t index, bool on) {
    if (index < objects.size()) {
        show(objects[index], on);
    }
}

// Links nothing when either place is missing or null, as when a supply could not be spawned and
// the list came out short.
void autoLink(const std::vector<BuildingBase*>& buildings, std::size_t from, std::size_t to) {
    if (from < buildings.size() && to < buildings.size() && buildings[from] && buildings[to]) {
        buildings[from]->AutoLink(buildings[to]);
    }
}

} // namespace

void GameManager::SetupTutorial() {
    showGroup(ItemUI, true);
    showGroup(GameplayUI, true);
    show(tutScrollCover, false);
    putToolbarBuildingsInToolbar();
    for (const std::vector<Node*>* objects : {&Tutorial_1, &Tutorial_2, &Tutorial_3}) {
        for (Node* n : *objects) {
            show(n, false);
        }
    }
    // -1 means no step is waiting, and no branch of runTutorialStep matches it.
    TutorialStep = -1;
    show(buildingWinHolder, true);
    buildingGames_temp.clear();
    putToolbarAtRest();
    show(BtnHelp, false);
    // Last, because it shows and lifts things that the lines above have just hidden or put back.
    prepareLevelTutorial();
}

// A smaller reset than SetupTutorial: it prepares no new step, keeps buildingGames_temp and does
// not move the toolbar's rows.
void GameManager::ResetTutorial() {
    showGroup(ItemUI, true);
    showGroup(GameplayUI, true);
    show(tutScrollCover, false);
    putToolbarBuildingsInToolbar();
    for (Node* n : Tutorial_1) {
        show(n, false);
    }
    TutorialStep = -1;
    show(buildingWinHolder, true);
    show(BtnHelp, false); // a won level has nothing left to explain
}

void GameManager::prepareLevelTutorial() {
    const int level = currentLevel();
    // Levels past the tutorial stop here and keep the resting state that SetupTutorial left: no
    // step, no help button, no cover.
    if (level < 0 || level >= kFirstLevelAfterTutorial) {
        return;
    }
    TutorialStep = 0;
    show(BtnHelp, true);
    show(tutScrollCover, true);
    switch (level) {
    case 0:
        showGroup(GameplayUI, false);
        liftOntoCover(kToolSupply);
        showAt(Tutorial_1, 0, true);
        showAt(Tutorial_1, 1, true);
        show(BtnShow2Round ? &BtnShow2Round->node() : nullptr, false);
        preSpawnTempbuilding(kLevel0Supply, "BuildingSupply");
        break;
    case 1:
        liftOntoCover(kToolFlip);
        showAt(Tutorial_2, 0, true);
        showAt(Tutorial_2, 1, true);
        // Left before right: runTutorialStep links these two as entries 0 and 1.
        preSpawnBuilding(kLevel1LeftSupply);
        preSpawnBuilding(kLevel1RightSupply);
        show(BtnShow2Round ? &BtnShow2Round->node() : nullptr, false);
        // The flip's guide goes in first, because the steps take away guide 0 each time and the
        // flip is placed before the merge.
        preSpawnTempbuilding(kLevel1Flip, "BuildingFlip");
        preSpawnTempbuilding(kLevel1Merge, "BuildingMerge2");
        break;
    default:
        liftOntoCover(kToolCurve);
        showAt(Tutorial_3, 0, true);
        showAt(Tutorial_3, 1, true);
        preSpawnBuilding(kLevel2Supply);
        show(BtnShow2Round ? &BtnShow2Round->node() : nullptr, false);
        preSpawnTempbuilding(kLevel2Curve, "BuildingCurve");
        break;
    }
}

// Level 1 goes through steps 0, 1 and then -1; level 2 goes from 0 straight to -1. Level 0 ends at
// step 1, which has no branch, and its only guide is gone by then, so further drops return at the
// check below.
void GameManager::runTutorialStep(BuildingBase& b) {
    // Each step needs its guide: without one (or past the last step) the drop is a plain one.
    if (buildingGames_temp_1.empty()) {
        return;
    }
    const int level = currentLevel();
    if (level == 0 && TutorialStep == 0) {
        TutorialStep = 1;
        showGroup(ItemUI, false);
        putBackInToolbar(kToolSupply);
        showAt(Tutorial_1, 0, false);
        showAt(Tutorial_1, 1, false);
        showAt(Tutorial_1, 2, true);
        deSpawnTempbuilding(0);
        // The building takes the guide's exact place wherever it was let go. SortBuilding has to
        // follow, since the draw order depends on the position.
        b.node().setLocalPosition(kLevel0Supply);
        SortBuilding(); // drawn in its new place
        // The player draws the link to the result.
    } else if (level == 1 && TutorialStep == 0) {
        TutorialStep = 1;
        putBackInToolbar(kToolFlip);
        // The merge's slot is on the second row and the content has not slid there yet, so the
        // lift is told where the content will end up.
        liftOntoCover(kToolMerge2, &BuildingUIContent_secondRow);
        showAt(Tutorial_2, 0, false);
        showAt(Tutorial_2, 1, false);
        showAt(Tutorial_2, 2, true);
        showAt(Tutorial_2, 3, true);
        if (BtnShow2Round) {
            BtnShow2Round->node().setActive(true);
        }
        if (BuildingUIContent) {
            world().tweens().killTarget(BuildingUIContent->handle());
            world().tweens().anchoredPosition(*BuildingUIContent, BuildingUIContent_secondRow,
                                              kToolbarSlide);
        }
        if (BtnShow2Round) {
            BtnShow2Round->setState(1);
        }
        deSpawnTempbuilding(0); // the merge's guide is guide 0 now
        b.node().setLocalPosition(kLevel1Flip);
        SortBuilding();                   // drawn in its new place
        buildingGames_temp.push_back(&b); // left supply, right supply, flip
        // Left supply to flip. The right supply, entry 1, waits for the merge.
        autoLink(buildingGames_temp, 0, 2);
        ResetMapPos();
    } else if (level == 1 && TutorialStep == 1) {
        TutorialStep = -1;
        putBackInToolbar(kToolMerge2);
        showAt(Tutorial_2, 2, false);
        showAt(Tutorial_2, 3, false);
        deSpawnTempbuilding(0);
        b.node().setLocalPosition(kLevel1Merge);
        SortBuilding();                   // drawn in its new place
        buildingGames_temp.push_back(&b); // left supply, right supply, flip, merge
        // Whatever the player linked meanwhile goes: the line is the lesson's own.
        for (std::size_t i = 0; i < 3 && i < buildingGames_temp.size(); ++i) {
            if (buildingGames_temp[i]) {
                buildingGames_temp[i]->UnlinkAll();
            }
        }
        // Gives the left supply through the flip into the merge, and the right supply straight
        // into the merge.
        autoLink(buildingGames_temp, 0, 2);
        autoLink(buildingGames_temp, 2, 3);
        autoLink(buildingGames_temp, 1, 3);
        ResetMapPos();
    } else if (level == 2 && TutorialStep == 0) {
        TutorialStep = -1;
        putBackInToolbar(kToolCurve);
        showAt(Tutorial_3, 0, false);
        showAt(Tutorial_3, 1, false);
        deSpawnTempbuilding(0);
        b.node().setLocalPosition(kLevel2Curve);
        SortBuilding();                   // drawn in its new place
        buildingGames_temp.push_back(&b); // supply, curve
        if (!buildingGames_temp.empty() && buildingGames_temp[0]) {
            buildingGames_temp[0]->UnlinkAll();
        }
        autoLink(buildingGames_temp, 0, 1);
        ResetMapPos();
    }
}

// The building joins buildingGames like any other on the map, and buildingGames_temp so that the
// steps can find it by index.
void GameManager::preSpawnBuilding(Vec3 pos) {
    auto* b = SpawnItem<BuildingBase>("BuildingSupply", buildingHolder);
    if (!b) {
        return; // the pool has logged the unknown template
    }
    buildingGames.push_back(b);
    buildingGames_temp.push_back(b);
    preplaced_.push_back(b);
    b->node().setLocalPosition(pos);
    b->OnAdd(this, StageBuilding::gameplay, nullptr, 0, 0, false);
}

void GameManager::preSpawnTempbuilding(Vec3 pos, std::string_view buildingName) {
    auto* b = SpawnItem<BuildingBase>(buildingName, tut_building_temp);
    if (!b) {
        return;
    }
    // Guides are kept out of buildingGames, so the overlap check does not see them and they are
    // not counted as placed.
    buildingGames_temp_1.push_back(b);
    b->node().setLocalPosition(pos);
    b->OnAdd(this, StageBuilding::temp, nullptr, 0, 0, false);
    b->isTempMoving = false; // a guide stays put instead of following the pointer
}

void GameManager::deSpawnTempbuilding(std::size_t index) {
    if (index >= buildingGames_temp_1.size()) {
        return;
    }
    BuildingBase* guide = buildingGames_temp_1[index];
    // Taken off the list before it goes back to the pool, so the list does not keep a building
    // that has been returned. The guides after it move down by one: removing 0 turns guide 1 into
    // guide 0.
    buildingGames_temp_1.erase(buildingGames_temp_1.begin() + static_cast<std::ptrdiff_t>(index));
    if (guide) {
        guide->OnRemove();
        DespawnItem(&guide->node());
    }
}

// Moves a toolbar building onto the cover while keeping it where its slot appears. contentAt is
// given when the content is about to slide; without it the present place is used.
void GameManager::liftOntoCover(std::size_t index, const Vec2* contentAt) {
    if (!tutScrollCover || index >= buildingUIs.size() || !buildingUIs[index]) {
        return;
    }
    Node& tool = buildingUIs[index]->node();
    Vec3 at = tool.worldPosition();
    if (contentAt && BuildingUIContent) {
        // Where the slot will be once the content has slid: the slide does not carry
        // a building that no longer sits in the content.
        const Vec2 was = BuildingUIContent->anchoredPosition();
        // Moves the content to its target just long enough to read the slot's place, then puts it
        // back within the same call. At scale 1, with the content at y 0, a target of y 120 and a
        // tool at y 10, the place read is y 130.
        BuildingUIContent->setAnchoredPosition(*contentAt);
        at = tool.worldPosition();
        BuildingUIContent->setAnchoredPosition(was);
    }
    tool.setParent(tutScrollCover, true);
    // Set after the change of parent, because the place wanted may be the coming one and not where
    // the tool is now.
    tool.setWorldPosition(at);
}

// Undoes liftOntoCover for one building once its step is over.
void GameManager::putBackInToolbar(std::size_t index) {
    if (BuildingUIHolder && index < buildingUIs.size() && buildingUIs[index]) {
        buildingUIs[index]->node().setParent(BuildingUIHolder, true);
    }
}

void GameManager::putToolbarAtRest() {
    if (BuildingUIContent) {
        // A slide still running would go on moving the content away from the base position set
        // next.
        world().tweens().killTarget(BuildingUIContent->handle());
        BuildingUIContent->setAnchoredPosition(BuildingUIContent_basepos);
    }
    if (BtnShow2Round) {
        BtnShow2Round->setState(0);
        BtnShow2Round->node().setActive(true);
    }
}

// Catches any building still on the cover when a level ends in the middle of a step. Those already
// in the holder are left alone.
void GameManager::putToolbarBuildingsInToolbar() {
    if (!BuildingUIHolder) {
        return;
    }
    for (BuildingBase* b : buildingUIs) {
        if (b && b->node().parent() != BuildingUIHolder) {
            b->node().setParent(BuildingUIHolder, true);
        }
    }
}

} // namespace glyph
