#pragma once

#include "flow/GameHistory.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyph {

class BuildingBase;
class GameManager;

// The undo history of the level being played: a press on a building brackets one step (the
// map when it began and when it ended, recorded when they differ), and undo and redo rebuild
// the map from a step's snapshot through the game's own placing and linking.
//
// The manager holds it and decides when a history is kept (the level, a win, a dialog); the
// controller keeps the steps and the press under way, and restores the map.
class HistoryController {
public:
    explicit HistoryController(GameManager& game) : game_(game) {}

    const GameHistory& steps() const { return history_; }
    GameHistory& steps() { return history_; }
    // A press began and has not ended yet.
    bool pressing() const { return pressing_; }
    // A step is being put back: no placing or linking sound and no win until it is done.
    bool restoring() const { return restoring_; }

    // A press began; `recording`: the running level keeps a history now.
    void beginPress(bool recording);
    // The press ended; answers whether it made a step.
    bool endPress(bool recording);
    // Back: puts the map back as it was before the last step; forward: as it was after the
    // next step undone. A step that cannot be put back is dropped with one error line, the
    // map untouched: false.
    bool step(HistoryDirection direction);
    // Takes every building but the results off the map, with every link, as one step, so one
    // undo brings the map back. False (nothing recorded) when there is nothing to take or the
    // map cannot be cleared.
    bool restart();
    // The level stopped: no steps, no press.
    void clear();

    // The map as it is now, in the history's terms.
    void snapshotInto(MapSnapshot& out) const;

private:
    // What a restore works out before it changes anything, and carries between its phases.
    struct Plan {
        std::vector<BuildingBase*> target; // the map building for each snapshot entry
        std::vector<bool> kept;            // per map building: it has an entry
        std::vector<std::size_t> moved;    // entries whose building moves there
        std::vector<std::pair<BuildingBase*, int>> outputs; // staying buildings' letters
        std::vector<bool> relink; // entries whose incoming links are made anew
    };

    // Rebuilds the map as `to`; false (one error line, "Undo: ..." or "Redo: ...", nothing
    // changed) for a map the game cannot be in.
    bool restoreMap(const MapSnapshot& to, std::string_view action);
    // The phases, in order. The first two only look: a refusal changes nothing.
    std::string matchResults(const MapSnapshot& to, Plan& plan) const;
    void matchBuildings(const MapSnapshot& to, Plan& plan) const;
    void rebuildBuildings(const MapSnapshot& to, Plan& plan, std::string_view action);
    void relinkBuildings(const MapSnapshot& to, Plan& plan);
    void restartLetters(const Plan& plan);

    GameManager& game_;
    GameHistory history_;
    MapSnapshot pressBefore_; // the map when the press under way began
    // Every kind of building seen on the map: a step can only bring back one of these.
    mutable std::vector<std::string> knownKinds_;
    bool pressing_ = false;
    bool restoring_ = false;
};

} // namespace glyph
