/*
 * Finds the cheapest building tree for each reachable letter once, in the constructor, and answers
 * later queries from the stored results. The constructor lists the moves the toolbar can make
 * under the output rules, then runs a cheapest-first search three times: with all moves for the
 * cost and last step, then without merges, then with merges alone for the naive cost. The queries
 * for slots, descriptions and levels walk the stored steps back to the supply. The tables are held
 * by reference and must outlive the solver; changing them later does not update the stored costs.
 */
#include "rules/solver/Solver.h"

#include <algorithm>
#include <functional>
#include <map>
#include <queue>
#include <stdexcept>

namespace glyph::content {

namespace {

// One use of a toolbar building: the step with its input letters, and the letter that comes out.
struct Move {
    Step step;
    int output = 0;
};

// Letter IDs beyond this are no letters of ours (the game has at most a few hundred
// pictures); ignoring them keeps a broken table from costing gigabytes.
constexpr int kLargestLetter = 1 << 16;

void noteLetter(int id, int& maxId) {
    if (id <= kLargestLetter) {
        maxId = std::max(maxId, id);
    }
}

} // namespace

std::vector<ToolbarBuilding> shippedToolbar() {
    return {{BuildingKind::Supply, 0}, {BuildingKind::Curve, 1}, {BuildingKind::Flip, 1},
            {BuildingKind::Mirror, 1}, {BuildingKind::Merge, 2}, {BuildingKind::Merge, 3}};
}

std::string kindName(BuildingKind kind) {
    switch (kind) {
    case BuildingKind::Supply:
        return "supply";
    case BuildingKind::Curve:
        return "curve";
    case BuildingKind::Flip:
        return "flip";
    case BuildingKind::Mirror:
        return "mirror";
    case BuildingKind::Merge:
        return "merge";
    case BuildingKind::Result:
        return "result";
    }
    return "?";
}

Solver::Solver(const RuleTables& tables, std::vector<ToolbarBuilding> toolbar)
    : tables_(tables), toolbar_(std::move(toolbar)) {
    // Starting from the supply letter keeps it a valid index into the arrays below even when the
    // tables are empty.
    int maxId = kSupplyLetter;
    for (const BasicTable* t :
         {&tables.CurveConfig, &tables.Flip_Clockwise_Config, &tables.Flip_Counter_Clockwise_Config,
          &tables.Mirror_Vertical_Config, &tables.Mirror_Horizontal_Config}) {
        for (const auto& [from, to] : *t) {
            noteLetter(from, maxId);
            noteLetter(to, maxId);
        }
    }
    for (const auto& [to, recipes] : tables.MergeConfig) {
        noteLetter(to, maxId);
        for (const listInt& r : recipes) {
            for (int id : r.vs) {
                noteLetter(id, maxId);
            }
        }
    }
    for (const auto& [level, targets] : tables.LevelConfig) {
        for (int id : targets) {
            noteLetter(id, maxId);
        }
    }
    // Rejects 0, which the rules return for no output, along with negative and oversized IDs, so
    // letters in a move can index the arrays without further checks.
    const auto known = [&](int id) { return id > 0 && id <= maxId; };

    // Every move a toolbar building can make, with its output by the game's rules. Merge
    // inputs are tried once per distinct recipe of the right size: no other letters match.
    // A merge gives the first output in table order whose recipe its inputs match, as
    // `ruleOutput` does; the index finds it without a walk over the table per recipe.
    std::vector<Move> moves;
    int supplySlot = -1;
    std::map<std::vector<int>, int> mergeOutput; // sorted recipe -> output
    for (const auto& [to, recipes] : tables.MergeConfig) {
        for (const listInt& r : recipes) {
            std::vector<int> sorted = r.vs;
            std::sort(sorted.begin(), sorted.end());
            // Sorting makes 3,1 and 1,3 the same key, since a merge ignores input order. `emplace`
            // keeps the entry already there, so the earliest output in the table wins.
            mergeOutput.emplace(std::move(sorted), to);
        }
    }
    for (int slot = 0; slot < static_cast<int>(toolbar_.size()); ++slot) {
        const ToolbarBuilding& b = toolbar_[static_cast<std::size_t>(slot)];
        switch (b.kind) {
        case BuildingKind::Supply:
            if (supplySlot < 0) {
                supplySlot = slot;
            }
            break;
        case BuildingKind::Curve:
        case BuildingKind::Flip:
        case BuildingKind::Mirror:
            for (bool state : {true, false}) {
                // A curve has a single table and ignores the state, so a second pass would only
                // repeat its moves.
                if (b.kind == BuildingKind::Curve && !state) {
                    continue;
                }
                for (int x = 1; x <= maxId; ++x) {
                    const int in[1] = {x};
                    const int out = ruleOutput(tables, b.kind, state, in, 1);
                    if (known(out)) {
                        moves.push_back({{slot, b.kind, state, {x}}, out});
                    }
                }
            }
            break;
        case BuildingKind::Merge:
            for (const auto& [recipe, out] : mergeOutput) {
                if (static_cast<int>(recipe.size()) == b.ports &&
                    std::all_of(recipe.begin(), recipe.end(), known) && known(out)) {
                    moves.push_back({{slot, BuildingKind::Merge, true, recipe}, out});
                }
            }
            break;
        case BuildingKind::Result:
            break;
        }
    }

    const std::size_t size = static_cast<std::size_t>(maxId) + 1;
    // Each move's cost is one plus its inputs' costs, so letters are settled cheapest
    // first (Knuth's generalisation of Dijkstra's search): a move is tried once, when its
    // last input is settled. Only the moves `allowed` are tried; `cost` holds the sources.
    std::vector<std::vector<std::size_t>> uses(size);
    for (std::size_t m = 0; m < moves.size(); ++m) {
        // A letter used twice in a recipe lists the move twice. Merging two supplies of cost 1
        // therefore adds 1 two times and counts two inputs as settled, giving 1 + 2 = 3.
        for (int in : moves[m].step.input) {
            uses[static_cast<std::size_t>(in)].push_back(m);
        }
    }
    // Works on `cost` in place: positive entries are the starting points, -1 means not reached
    // yet, and a starting cost may itself be lowered. `steps` may be null when only costs are
    // wanted.
    const auto settle = [&](std::vector<int>& cost, std::vector<Step>* steps,
                            const std::function<bool(const Move&)>& allowed) {
        using Entry = std::pair<int, int>; // cost, letter
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        for (std::size_t x = 0; x < size; ++x) {
            if (cost[x] > 0) {
                open.emplace(cost[x], static_cast<int>(x));
            }
        }
        // Per move, `waiting` counts the inputs not yet settled and `sum` adds up the costs of
        // those that are. Both start afresh in each search.
        std::vector<int> waiting(moves.size());
        std::vector<int> sum(moves.size(), 0);
        for (std::size_t m = 0; m < moves.size(); ++m) {
            waiting[m] = static_cast<int>(moves[m].step.input.size());
        }
        std::vector<bool> settled(size, false);
        while (!open.empty()) {
            const auto [c, x] = open.top();
            open.pop();
            const std::size_t ux = static_cast<std::size_t>(x);
            // The queue cannot lower an entry's cost, so a cheaper find is pushed as a second
            // entry. The outdated one is dropped here; handling it would count the letter twice in
            // its moves.
            if (settled[ux] || c != cost[ux]) {
                continue;
            }
            settled[ux] = true;
            for (std::size_t m : uses[ux]) {
                sum[m] += c;
                if (--waiting[m] != 0 || !allowed(moves[m])) {
                    continue;
                }
                const std::size_t out = static_cast<std::size_t>(moves[m].output);
                const int total = 1 + sum[m];
                // The strict comparison keeps the first tree found among equally cheap ones, so
                // the order of the moves decides which tree is reported.
                if (!settled[out] && (cost[out] < 0 || total < cost[out])) {
                    cost[out] = total;
                    if (steps != nullptr) {
                        (*steps)[out] = moves[m].step;
                    }
                    open.emplace(total, static_cast<int>(out));
                }
            }
        }
    };
    const auto isMerge = [](const Move& m) { return m.step.kind == BuildingKind::Merge; };
    const auto any = [](const Move&) { return true; };

    cost_.assign(size, -1);
    step_.assign(size, Step{});
    // Without a supply in the toolbar there is no starting point, and every letter stays at -1.
    if (supplySlot >= 0) {
        cost_[kSupplyLetter] = 1;
        step_[kSupplyLetter] = {supplySlot, BuildingKind::Supply, true, {}};
    }
    settle(cost_, &step_, any);

    // The naive trees: chains of turns and bends on a supply, merged with each other.
    std::vector<int> chain(size, -1);
    if (supplySlot >= 0) {
        chain[kSupplyLetter] = 1;
    }
    settle(chain, nullptr, [&](const Move& m) { return !isMerge(m); });
    // The chain costs become the starting points of a search that only merges. Merges may feed
    // other merges, but no merged letter is turned or bent afterwards. A letter reachable both
    // ways keeps the lower cost.
    naive_ = std::move(chain);
    settle(naive_, nullptr, isMerge);
}

// Any ID may be asked for: those outside the array answer -1, just like letters that cannot be
// made.
int Solver::cost(int letter) const {
    if (letter <= 0 || letter >= static_cast<int>(cost_.size())) {
        return -1;
    }
    return cost_[static_cast<std::size_t>(letter)];
}

int Solver::naiveCost(int letter) const {
    if (letter <= 0 || letter >= static_cast<int>(naive_.size())) {
        return -1;
    }
    return naive_[static_cast<std::size_t>(letter)];
}

const Step& Solver::step(int letter) const {
    if (cost(letter) <= 0) {
        throw std::out_of_range("letter " + std::to_string(letter) + " cannot be made");
    }
    return step_[static_cast<std::size_t>(letter)];
}

// Collects slots down the stored tree, so a building type used several times appears once. An
// unmakeable letter throws from `step`. Each input is cheaper than its output, which ends the
// recursion.
std::set<int> Solver::slots(int letter) const {
    const Step& s = step(letter);
    std::set<int> out{s.slot};
    for (int in : s.input) {
        const auto more = slots(in);
        out.insert(more.begin(), more.end());
    }
    return out;
}

// Writes the tree from its last building inwards and stops at supplies, so a supply flipped
// clockwise reads "flip cw(supply)".
std::string Solver::describe(int letter) const {
    const Step& s = step(letter);
    if (s.kind == BuildingKind::Supply) {
        return "supply";
    }
    std::string head = slotName(s.slot);
    if (s.kind == BuildingKind::Flip) {
        head += s.state ? " ccw" : " cw";
    } else if (s.kind == BuildingKind::Mirror) {
        head += s.state ? " vertical" : " horizontal";
    }
    std::string args;
    for (int in : s.input) {
        args += (args.empty() ? "" : ", ") + describe(in);
    }
    return head + "(" + args + ")";
}

std::string Solver::slotName(int slot) const {
    // `at` throws for a slot outside the toolbar; a negative one becomes a huge index and throws
    // too.
    const ToolbarBuilding& b = toolbar_.at(static_cast<std::size_t>(slot));
    std::string name = kindName(b.kind);
    if (b.kind == BuildingKind::Merge) {
        name.append(" ").append(std::to_string(b.ports));
    }
    return name;
}

LevelSolution Solver::solveLevel(int index) const {
    LevelSolution sol;
    sol.index = index;
    const std::vector<int>* targets = tables_.LevelConfig.find(index);
    // An unknown level or one without targets comes back as not winnable, with 0 buildings and a
    // naive cost of -1.
    if (targets == nullptr || targets->empty()) {
        return sol;
    }
    sol.targets = *targets;
    sol.winnable = true;
    sol.naive = 0;
    for (int t : *targets) {
        const int n = naiveCost(t);
        // Once one target has no naive tree the sum stays at -1: costs 3, -1, 4 give 3, -1, -1.
        // That is why the sum has to start at 0 rather than at its default of -1.
        sol.naive = sol.naive < 0 || n < 0 ? -1 : sol.naive + n;
        const int c = cost(t);
        // One unmakeable target voids the level, so the totals gathered from earlier targets are
        // reset; the target list is kept.
        if (c < 0) {
            sol.winnable = false;
            sol.buildings = 0;
            sol.naive = -1;
            sol.slots.clear();
            return sol;
        }
        sol.buildings += c;
        const auto k = slots(t);
        sol.slots.insert(k.begin(), k.end());
    }
    return sol;
}

std::vector<LevelSolution> Solver::solveAll() const {
    std::vector<LevelSolution> out;
    for (const auto& [index, targets] : tables_.LevelConfig) {
        out.push_back(solveLevel(index));
    }
    return out;
}

} // namespace glyph::content
