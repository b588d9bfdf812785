/*
 * Runs a guided level's lesson as a small state machine over `TutorialStep`, an index into the
 * lesson's steps, or -1 when none runs. SetupTutorial restores the toolbar and hints, then starts
 * step 0, spawning the supplies and a guide for each drop step. Each building the manager reports
 * goes through buildingAdded, which uses up the front guide, moves on a step and makes the links.
 * Two lists carry this: `buildingGames_temp_1` holds guides in step order, `buildingGames_temp`
 * the buildings the links index. SetupTutorial adds to the guide and supply lists without emptying
 * them, so clearGuides has to run between levels.
 */
#include "flow/Tutorial.h"

#include "flow/GameManager.h"
#include "flow/NodeMotion.h"
#include "flow/TutorialLessons.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/StateSwitcher.h"
#include "rules/BuildingBase.h"

#include <algorithm>

namespace glyph {

using namespace motion;

namespace {

// The toolbar content at its second row, where a step's building there is in view.
constexpr float kToolbarSlide = 0.3f;
// A guide is drawn as a ghost of the building it stands for, so it never reads as placed.
constexpr float kGhostAlpha = 0.4f;

// A null scene part is skipped, here and in showToggle, so callers can pass the manager's pointers
// unchecked.
void showGroup(FadeGroup* g, bool on) {
    if (g) {
        g->node().setActive(on);
    }
}

void showToggle(StateSwitcher* toggle, bool on) {
    if (toggle) {
        toggle->node().setActive(on);
    }
}

// The object goes back to the pool and may come out as a player's building: the ghost
// look goes with the guide.
void setGhost(BuildingBase& b, bool on) {
    // The FadeGroup is added at the first ghosting and stays on the pooled object, so a later
    // guide made from the same object reuses it. Turning the ghost off where there is no group
    // needs no work.
    auto* look = b.node().getComponent<FadeGroup>();
    if (!look) {
        if (!on) {
            return;
        }
        look = b.node().addComponent<FadeGroup>();
        look->blocksRaycasts = false;
    }
    // Alpha goes back to 1 as well as the group being disabled, so no faded value is left behind
    // on the pooled object.
    look->setAlpha(on ? kGhostAlpha : 1.0f);
    look->setEnabled(on);
}

} // namespace

const TutorialLesson* Tutorial::lesson() const {
    return tutorialLesson(game_.currentLevel());
}

// The result points into the constant lesson tables, not into this object, so it stays valid after
// `TutorialStep` changes; buildingAdded relies on that.
const LessonStep* Tutorial::step() const {
    const TutorialLesson* l = lesson();
    if (!l || TutorialStep < 0 || static_cast<std::size_t>(TutorialStep) >= l->steps.size()) {
        return nullptr;
    }
    return &l->steps[static_cast<std::size_t>(TutorialStep)];
}

std::vector<Node*>* Tutorial::hints(int level) {
    switch (level) {
    case 0:
        return &Tutorial_1;
    case 1:
        return &Tutorial_2;
    case 2:
        return &Tutorial_3;
    default:
        return nullptr;
    }
}

// Passing -1 hides the hints of the whole level, since no hint belongs to step -1. On level 0,
// index 0 shows the first two hints and hides the third.
void Tutorial::showHintsOf(int level, int index) {
    const TutorialLesson* l = tutorialLesson(level);
    std::vector<Node*>* objects = hints(level);
    if (!l || !objects) {
        return;
    }
    // Hint i of the lesson is paired with object i of the scene list, so both must keep the same
    // order; where the lengths differ, the surplus is left alone.
    for (std::size_t i = 0; i < l->hints.size() && i < objects->size(); ++i) {
        show((*objects)[i], l->hints[i].step == index);
    }
}

void Tutorial::SetupTutorial() {
    GameManager& gm = game_;
    showGroup(gm.ItemUI, true);
    showGroup(gm.GameplayUI, true);
    show(tutScrollCover, false);
    putToolbarBuildingsInToolbar();
    for (const std::vector<Node*>* objects : {&Tutorial_1, &Tutorial_2, &Tutorial_3}) {
        for (Node* n : *objects) {
            show(n, false);
        }
    }
    // Set before the early return below, so a level without a lesson has no step running and its
    // drops are plain ones.
    TutorialStep = -1;
    show(gm.buildingWinHolder, true);
    buildingGames_temp.clear();
    putToolbarAtRest();
    show(BtnHelp, true); // the help's reference is there on every level

    const int level = gm.currentLevel();
    const TutorialLesson* l = tutorialLesson(level);
    if (!l || l->steps.empty()) {
        return;
    }
    TutorialStep = 0;
    show(tutScrollCover, true);
    if (l->hidesControls) {
        showGroup(gm.GameplayUI, false);
    }
    beginStep(l->steps.front());
    showHintsOf(level, 0);
    // Supplies go in before any drop can, so they take the first indices the links use: on level 1
    // they are 0 and 1, the flip becomes 2 and the merge 3.
    for (const Vec3& at : l->supplies) {
        preSpawnBuilding(at);
    }
    // The row switch stays hidden until beginStep reaches a step whose building is in the second
    // row.
    showToggle(gm.BtnShow2Round, false);
    // All guides stand from the start, in step order: the front one belongs to the running step,
    // the second to the next. Steps without a drop get none, so level 0 has two steps but one
    // guide.
    for (const LessonStep& s : l->steps) {
        if (s.isDrop()) {
            preSpawnTempbuilding(s.spot, s.building);
        }
    }
}

void Tutorial::ResetTutorial() {
    GameManager& gm = game_;
    showGroup(gm.ItemUI, true);
    showGroup(gm.GameplayUI, true);
    show(tutScrollCover, false);
    putToolbarBuildingsInToolbar();
    // Level 0 ends on a step with no drop, so buildingAdded never moves past it and its hint is
    // still showing at the win. The lessons of levels 1 and 2 end with a drop, which has already
    // hidden theirs.
    for (Node* n : Tutorial_1) {
        show(n, false);
    }
    TutorialStep = -1;
    show(gm.buildingWinHolder, true);
    show(BtnHelp, false); // under the win banner; the next level shows it again
}

void Tutorial::beginStep(const LessonStep& s) {
    GameManager& gm = game_;
    if (s.hidesToolbar) {
        showGroup(gm.ItemUI, false);
    }
    if (!s.isDrop()) {
        return;
    }
    const auto tool = static_cast<std::size_t>(s.tool);
    if (!s.secondRow) {
        liftOntoCover(tool);
        return;
    }
    // The lift comes before the slide and is given the slide's end point, so the building already
    // stands where its slot will arrive.
    liftOntoCover(tool, &gm.BuildingUIContent_secondRow);
    showToggle(gm.BtnShow2Round, true);
    if (gm.BuildingUIContent) {
        // A slide still running on the content would compete with the new one.
        gm.world().tweens().killTarget(gm.BuildingUIContent->handle());
        gm.world()
            .tweens()
            .anchoredPosition(*gm.BuildingUIContent, gm.BuildingUIContent_secondRow, kToolbarSlide)
            .forShow();
    }
    // State 1 goes with the second row, state 0 with the first, as putToolbarAtRest sets it.
    if (gm.BtnShow2Round) {
        gm.BtnShow2Round->setState(1);
    }
}

void Tutorial::buildingAdded(BuildingBase& b) {
    // Each step needs its guide: without one (or past the last step) the drop is a plain one.
    const LessonStep* s = step();
    if (buildingGames_temp_1.empty() || !s || !s->isDrop()) {
        return;
    }
    const TutorialLesson& l = *lesson();
    const int level = game_.currentLevel();
    const auto next = static_cast<std::size_t>(TutorialStep) + 1;
    // On level 1 the first drop goes from step 0 to 1; the second gives next = 2, the number of
    // steps, so the step becomes -1.
    TutorialStep = next < l.steps.size() ? static_cast<int>(next) : -1;
    // The finished step's building leaves the cover before beginStep lifts the next one, so just
    // one can be taken at a time.
    putBackInToolbar(static_cast<std::size_t>(s->tool));
    showHintsOf(level, TutorialStep);
    if (TutorialStep != -1) {
        beginStep(l.steps[next]);
    }
    // `s` still describes the finished step, whose guide is the front one. Removing it brings the
    // next step's guide to the front.
    deSpawnTempbuilding(0);
    b.node().setLocalPosition(s->spot);
    game_.SortBuilding(); // drawn in its new place
    // Appended before the links are made, because they address this building by its index here.
    buildingGames_temp.push_back(&b);
    if (s->clearsPlayerLinks) {
        // Whatever the player linked meanwhile goes: the line is the lesson's own.
        for (std::size_t i = 0; i + 1 < buildingGames_temp.size(); ++i) {
            // The loop stops short of the last entry, the building just dropped.
            if (buildingGames_temp[i]) {
                buildingGames_temp[i]->UnlinkAll();
            }
        }
    }
    for (const LessonLink& link : s->links) {
        // A link whose index is out of range or whose building is null is skipped, and the others
        // are still made.
        if (link.from < buildingGames_temp.size() && link.to < buildingGames_temp.size() &&
            buildingGames_temp[link.from] && buildingGames_temp[link.to]) {
            buildingGames_temp[link.from]->AutoLink(buildingGames_temp[link.to]);
        }
    }
    if (!s->links.empty()) {
        game_.ResetMapPos(); // the line the game made in view
    }
}

void Tutorial::clearGuides() {
    for (std::size_t i = 0; i < buildingGames_temp_1.size(); ++i) {
        if (BuildingBase* b = buildingGames_temp_1[i]) {
            // The ghost look comes off before the object returns to the pool.
            setGhost(*b, false);
            b->OnRemove();
            game_.DespawnItem(&b->node());
        }
    }
    buildingGames_temp_1.clear();
    // This only forgets which supplies were the lesson's own; the supply buildings are not removed
    // here.
    preplaced_.clear();
}

bool Tutorial::keepsSpot(Vec3 pos, Vec2 size, BuildingBase* b, bool isMove) const {
    const TutorialLesson* l = lesson();
    if (!l) {
        return false;
    }
    if (isMove) {
        // A move is tested against every standing guide, a placement below only against the next
        // step's.
        return l->guidesRefuseMoves &&
               std::any_of(buildingGames_temp_1.begin(), buildingGames_temp_1.end(),
                           [&](BuildingBase* g) { return g && g->isOverLap(pos, size, b); });
    }
    // While a step's building is placed, the next step's spot (its guide comes second)
    // stays free for it.
    const LessonStep* s = step();
    // With no step running, -1 wraps round and `next` becomes 0; the null `s` ends the test before
    // it is used.
    const auto next = static_cast<std::size_t>(TutorialStep) + 1;
    return s && next < l->steps.size() && l->steps[next].isDrop() &&
           buildingGames_temp_1.size() > 1 && buildingGames_temp_1[1] &&
           buildingGames_temp_1[1]->isOverLap(pos, size, b);
}

bool Tutorial::guideNearer(Vec3 pos, float distanceTo, const BuildingBase* b) const {
    // The comparison is strict, so a guide exactly as far away does not count. `pos` has to be in
    // the same space as the guides' local positions.
    return std::any_of(
        buildingGames_temp_1.begin(), buildingGames_temp_1.end(), [&](const BuildingBase* g) {
            return g && g != b && distance(pos, g->node().localPosition()) < distanceTo;
        });
}

bool Tutorial::holdsView() const {
    const TutorialLesson* l = lesson();
    return TutorialStep != -1 && l && l->holdsView;
}

bool Tutorial::isOwnSupply(const BuildingBase* b) const {
    return std::find(preplaced_.begin(), preplaced_.end(), b) != preplaced_.end();
}

void Tutorial::preSpawnBuilding(Vec3 pos) {
    GameManager& gm = game_;
    auto* b = gm.SpawnItem<BuildingBase>("BuildingSupply", gm.buildingHolder);
    if (!b) {
        return; // the pool has logged the unknown template
    }
    // A supply joins the manager's list like any building on the map, whereas a guide is kept in
    // the tutorial's list alone.
    gm.buildingGames.push_back(b);
    buildingGames_temp.push_back(b);
    preplaced_.push_back(b);
    b->node().setLocalPosition(pos);
    b->OnAdd(&gm, StageBuilding::gameplay, nullptr, 0, 0, false);
}

void Tutorial::preSpawnTempbuilding(Vec3 pos, std::string_view buildingName) {
    GameManager& gm = game_;
    auto* b = gm.SpawnItem<BuildingBase>(buildingName, tut_building_temp);
    if (!b) {
        return;
    }
    buildingGames_temp_1.push_back(b);
    b->node().setLocalPosition(pos);
    b->OnAdd(&gm, StageBuilding::temp, nullptr, 0, 0, false);
    b->isTempMoving = false; // a guide stays put instead of following the pointer
    setGhost(*b, true);
}

void Tutorial::deSpawnTempbuilding(std::size_t index) {
    if (index >= buildingGames_temp_1.size()) {
        return;
    }
    BuildingBase* guide = buildingGames_temp_1[index];
    buildingGames_temp_1.erase(buildingGames_temp_1.begin() + static_cast<std::ptrdiff_t>(index));
    if (guide) {
        setGhost(*guide, false);
        guide->OnRemove();
        game_.DespawnItem(&guide->node());
    }
}

void Tutorial::liftOntoCover(std::size_t index, const Vec2* contentAt) {
    GameManager& gm = game_;
    if (!tutScrollCover || index >= gm.buildingUIs.size() || !gm.buildingUIs[index]) {
        return;
    }
    Node& tool = gm.buildingUIs[index]->node();
    Vec3 at = tool.worldPosition();
    if (contentAt && gm.BuildingUIContent) {
        // Where the slot will be once the content has slid: the slide does not carry
        // a building that no longer sits in the content.
        const Vec2 was = gm.BuildingUIContent->anchoredPosition();
        // The content is moved to its end point just to read the slot's world position there, then
        // put back for the slide to start from.
        gm.BuildingUIContent->setAnchoredPosition(*contentAt);
        at = tool.worldPosition();
        gm.BuildingUIContent->setAnchoredPosition(was);
    }
    tool.setParent(tutScrollCover, true);
    // Set after the change of parent, since `at` may be the future slot rather than where the
    // building stands now.
    tool.setWorldPosition(at);
}

void Tutorial::putBackInToolbar(std::size_t index) {
    GameManager& gm = game_;
    if (gm.BuildingUIHolder && index < gm.buildingUIs.size() && gm.buildingUIs[index]) {
        gm.buildingUIs[index]->node().setParent(gm.BuildingUIHolder, true);
    }
}

void Tutorial::putToolbarAtRest() {
    GameManager& gm = game_;
    if (gm.BuildingUIContent) {
        // Killed first, or a running slide would carry the content off its base position again.
        gm.world().tweens().killTarget(gm.BuildingUIContent->handle());
        gm.BuildingUIContent->setAnchoredPosition(gm.BuildingUIContent_basepos);
    }
    if (gm.BtnShow2Round) {
        gm.BtnShow2Round->setState(0);
        gm.BtnShow2Round->node().setActive(true);
    }
}

void Tutorial::putToolbarBuildingsInToolbar() {
    GameManager& gm = game_;
    if (!gm.BuildingUIHolder) {
        return;
    }
    // Catches a building still on the cover because its level stopped in mid-step, which
    // clearGuides does not put back.
    for (BuildingBase* b : gm.buildingUIs) {
        if (b && b->node().parent() != gm.BuildingUIHolder) {
            b->node().setParent(gm.BuildingUIHolder, true);
        }
    }
}

} // namespace glyph
