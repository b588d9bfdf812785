/*
 * Turns the solver's steps for a letter into a flat list of buildings, then into picture centres.
 * The list is filled depth first from the result at index 0, so a parent comes before its inputs;
 * leaves take the next free column, and the other columns are worked out on the way back up.
 */
#include "screens/RecipeTree.h"

#include "rules/solver/Solver.h"

#include <algorithm>

namespace glyph {

namespace {

// Adds the building that makes `letter` and, below it, what feeds it; returns its index.
int addTree(const content::Solver& solver, int letter, int parent, int depth, RecipeTree& tree) {
    const content::Step& step = solver.step(letter);
    const auto index = static_cast<int>(tree.nodes.size());
    RecipeNode n;
    n.kind = step.kind;
    n.ports = static_cast<int>(step.input.size());
    n.state = step.state;
    n.letter = letter;
    n.parent = parent;
    n.depth = depth;
    tree.nodes.push_back(n);
    tree.rows = std::max(tree.rows, depth + 1);
    if (step.input.empty()) {
        // Reached by index, since adding nodes may move the vector and leave a reference dangling.
        tree.nodes[static_cast<std::size_t>(index)].column = static_cast<float>(tree.columns++);
        return index;
    }
    float first = 0;
    float last = 0;
    for (std::size_t i = 0; i < step.input.size(); ++i) {
        const int in = addTree(solver, step.input[i], index, depth + 1, tree);
        const float c = tree.nodes[static_cast<std::size_t>(in)].column;
        first = i == 0 ? c : first;
        last = c;
    }
    // Inputs at columns 0, 1 and 2 give 1; inputs at 0 and 1.5 give 0.75. A single input passes
    // its column on.
    tree.nodes[static_cast<std::size_t>(index)].column = (first + last) / 2;
    return index;
}

} // namespace

RecipeTree recipeTree(const content::Solver& solver, int letter) {
    RecipeTree tree;
    // addTree has no such check of its own, so a letter without a recipe must stop here.
    if (solver.cost(letter) <= 0) {
        return tree;
    }
    RecipeNode result;
    result.kind = BuildingKind::Result;
    result.ports = 1;
    result.letter = letter;
    tree.nodes.push_back(result);
    const int top = addTree(solver, letter, 0, 1, tree);
    tree.nodes.front().column = tree.nodes[static_cast<std::size_t>(top)].column;
    return tree;
}

RecipeLayout layoutRecipe(const RecipeTree& tree, Vec2 box) {
    RecipeLayout out;
    if (tree.nodes.empty()) {
        return out;
    }
    using L = RecipeLayout;
    const Vec2 full{static_cast<float>(tree.columns) * L::kColumn,
                    static_cast<float>(tree.rows) * L::kRow};
    // Three columns and three rows take 510 by 540; a box of 255 by 540 gives min(1, 0.5, 1) =
    // 0.5.
    out.scale = std::min({1.0f, box.x / full.x, box.y / full.y});
    out.size = full * out.scale;
    // With three columns this is -255 + 85 = -170, which puts the columns at -170, 0 and 170
    // before scaling.
    const float left = -full.x / 2 + L::kColumn / 2;
    const float top = full.y / 2 - L::kRow / 2;
    out.centres.reserve(tree.nodes.size());
    for (const RecipeNode& n : tree.nodes) {
        const Vec2 at{left + n.column * L::kColumn, top - static_cast<float>(n.depth) * L::kRow};
        out.centres.push_back(at * out.scale);
    }
    return out;
}

} // namespace glyph
