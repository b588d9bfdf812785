#pragma once

#include "platform/core/Vec.h"
#include "rules/tables/OutputRules.h"

#include <vector>

namespace glyph {

namespace content {
class Solver;
}

// One building of a letter's cheapest tree, as the recipe card draws it.
struct RecipeNode {
    BuildingKind kind = BuildingKind::Supply;
    int ports = 0;     // merge: 2 or 3
    bool state = true; // flip: counter-clockwise; mirror: vertical axis
    int letter = 0;    // what it makes (a result: the letter it wants)
    int parent = -1;   // index of the building its output feeds; -1 for the result
    int depth = 0;     // the result is 0, what feeds it 1, ...
    float column = 0;  // across, in columns: leaves take whole columns, a building stands
                       // over the middle of what feeds it
};

// The result building at the top, then the solver's cheapest tree for its letter below it,
// each building before what feeds it. Empty when no tree makes `letter`.
struct RecipeTree {
    std::vector<RecipeNode> nodes;
    int columns = 0; // leaves side by side
    int rows = 0;    // the result's row and every row of buildings under it
};

RecipeTree recipeTree(const content::Solver& solver, int letter);

// Where the card draws a tree, in units of a box centred on the origin, y up.
struct RecipeLayout {
    static constexpr float kColumn = 170; // a merge's picture and a gap
    static constexpr float kRow = 180;    // a building, the link up and its letter
    static constexpr Vec2 kIcon{96, 96};  // a one-input building; a merge is 1.5 times wider
    static constexpr float kLetter = 64;  // the letter on a link

    float scale = 1;           // at most 1: shrunk until the tree fits its box
    std::vector<Vec2> centres; // per node, its picture's centre
    Vec2 size;                 // the tree's extent at this scale
};

// The tree laid out in `box`, shrunk to fit when it would not at full size.
RecipeLayout layoutRecipe(const RecipeTree& tree, Vec2 box);

} // namespace glyph
