#pragma once

#include "rules/tables/OutputRules.h"
#include "rules/tables/RuleTables.h"

#include <set>
#include <string>
#include <vector>

namespace glyph::content {

// A building of the toolbar, as the solver places it.
struct ToolbarBuilding {
    BuildingKind kind = BuildingKind::Supply;
    int ports = 0; // input ports: 0 supply, 1 curve / flip / mirror, 2 or 3 merge
};

// The shipped toolbar, `buildingUIs` order: supply, curve, flip, mirror, two-input merge,
// three-input merge.
std::vector<ToolbarBuilding> shippedToolbar();

// How the cheapest tree for one letter ends: its last building and the letters fed to it.
struct Step {
    int slot = 0; // index of the building in the toolbar
    BuildingKind kind = BuildingKind::Supply;
    bool state = true;      // flip / mirror: true counter-clockwise / vertical
    std::vector<int> input; // letters on its input links, in port order
};

struct LevelSolution {
    int index = 0;
    std::vector<int> targets;
    bool winnable = false;
    int buildings = 0;   // fewest buildings, result buildings not counted
    int naive = -1;      // fewest buildings without a turn or bend after a merge; -1: none
    std::set<int> slots; // toolbar buildings used by one cheapest solution
};

// Fewest buildings that make each letter, found with the game's own output rules on loaded
// tables. A letter is made by a tree of buildings: each building has one outgoing link at
// most, so no building serves two inputs, and the cost of a letter is the number of
// buildings of its tree, supplies included. A level needs one tree per result building, so
// its cost is the sum over its targets.
class Solver {
public:
    Solver(const RuleTables& tables, std::vector<ToolbarBuilding> toolbar);

    // Fewest buildings for `letter`; -1 when no tree makes it.
    int cost(int letter) const;
    // Fewest buildings for `letter` by a tree that curves, flips and mirrors only what no
    // merge has made: the player who builds each stroke where it ends up and merges last.
    // -1 when no such tree makes it.
    int naiveCost(int letter) const;
    // The last building of one cheapest tree; only valid when cost(letter) > 0.
    const Step& step(int letter) const;
    // Toolbar buildings used in that tree, by toolbar index.
    std::set<int> slots(int letter) const;
    // "supply", "curve", "flip", "mirror", "merge 2", "merge 3": the toolbar building at `slot`.
    std::string slotName(int slot) const;
    // The tree in words, e.g. "merge(I, flip ccw(I))".
    std::string describe(int letter) const;

    LevelSolution solveLevel(int index) const;
    std::vector<LevelSolution> solveAll() const;

private:
    const RuleTables& tables_;
    std::vector<ToolbarBuilding> toolbar_;
    std::vector<int> cost_;
    std::vector<int> naive_;
    std::vector<Step> step_;
};

std::string kindName(BuildingKind kind);

} // namespace glyph::content
