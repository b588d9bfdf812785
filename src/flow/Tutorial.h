#pragma once

#include "platform/core/Vec.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace glyph {

class BuildingBase;
class GameManager;
class Node;
struct LessonStep;
struct TutorialLesson;

// The guided levels' tutorial: it runs the lesson of the level being played (see
// TutorialLessons.h) step by step. Each step lifts the one toolbar building it hands out
// onto a cover over the toolbar, a guide (a still copy of that building) marks its spot,
// and the building the player drops lands there wherever it was let go; then the game makes
// the step's links and the next step begins. A tutorial ends when its level is won.
//
// The manager holds it, starts it with every level and tells it each building put on the
// map; the tutorial keeps the guides, its own buildings and the hint objects.
class Tutorial {
public:
    explicit Tutorial(GameManager& game) : game_(game) {}

    // --- scene parts (from the scene) ---
    Node* tut_building_temp = nullptr; // parent of the guide buildings
    Node* tutScrollCover = nullptr;    // covers the toolbar; what stands on it can be taken
    // The help button: shown on every level; it opens the step's page on a guided level,
    // the reference of the buildings on the others.
    Node* BtnHelp = nullptr;
    // The hint objects of levels 0, 1 and 2, in their lessons' order; hidden outside their
    // step.
    std::vector<Node*> Tutorial_1;
    std::vector<Node*> Tutorial_2;
    std::vector<Node*> Tutorial_3;

    // The step running: -1 none, else its index in the level's lesson. 0 until the first
    // level starts.
    int TutorialStep = 0;
    // The guides still standing, the next step's first: each step's guide goes at its drop.
    std::vector<BuildingBase*> buildingGames_temp_1;
    // The tutorial's map buildings in a fixed order: the supplies, then each one the player
    // placed in a step. The lesson's links address them by index here.
    std::vector<BuildingBase*> buildingGames_temp;

    // What every level starts from: every hint hidden, `TutorialStep` -1, the toolbar at
    // rest with the toolbar buildings in it; then the level's lesson, if it has one.
    void SetupTutorial();
    // Ends a tutorial at its level's win: `TutorialStep` -1, the level-0 hints and the
    // cover hidden, the toolbar panel and the level controls shown.
    void ResetTutorial();
    // The step rule for a building just put on the map; a drop past the last guide is a
    // plain one.
    void buildingAdded(BuildingBase& b);
    // The level stopped: its guides leave the map. The step, the hints and the cover stay
    // as they are until the next start.
    void clearGuides();

    // Whether the running lesson keeps this spot from a building placed (or, `isMove`, moved)
    // there: the guides' spots of a lesson that keeps them, and the next step's spot while
    // a step's building is being placed.
    bool keepsSpot(Vec3 pos, Vec2 size, BuildingBase* b, bool isMove) const;
    // Whether a guide other than `b` is nearer to `pos` than `distance`: a drop there finds
    // no building to link to.
    bool guideNearer(Vec3 pos, float distance, const BuildingBase* b) const;
    // The running lesson holds the map view still.
    bool holdsView() const;
    // One of the lesson's own supplies, not the player's.
    bool isOwnSupply(const BuildingBase* b) const;

private:
    const TutorialLesson* lesson() const;
    const LessonStep* step() const;
    std::vector<Node*>* hints(int level);
    // Shows step `index`'s hints, hides the others of `level`.
    void showHintsOf(int level, int index);
    // Lays out the step that begins: its building onto the cover, the toolbar slid to the
    // row it is in, the panel hidden if the step asks.
    void beginStep(const LessonStep& s);
    // A supply building on the map, counted among the tutorial's buildings.
    void preSpawnBuilding(Vec3 pos);
    // A guide building: a still copy of `buildingName` marking where the step's goes.
    void preSpawnTempbuilding(Vec3 pos, std::string_view buildingName);
    // Takes guide `index` away; the later guides move down one.
    void deSpawnTempbuilding(std::size_t index);
    // Lifts toolbar building `index` onto the cover, where it alone can be taken; with
    // `contentAt`, where its toolbar slot stands once the content has slid there.
    void liftOntoCover(std::size_t index, const Vec2* contentAt = nullptr);
    void putBackInToolbar(std::size_t index);
    void putToolbarAtRest();
    void putToolbarBuildingsInToolbar();

    GameManager& game_;
    std::vector<const BuildingBase*> preplaced_; // the lesson's supplies on the map now
};

} // namespace glyph
