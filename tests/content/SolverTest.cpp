// The solver: fewest buildings per letter and per level, by the game's own rules.
#include "rules/solver/Solver.h"
#include "ContentNotes.h"
#include "rules/tables/OutputRules.h"
#include "rules/tables/RuleTables.h"

#include <gtest/gtest.h>

#include <set>

namespace glyph::content {
namespace {

const std::string kAssets = std::string(GLYPH_SOURCE_DIR) + "/assets";

// A small made-up rule set: every line below is there for one case of the tests.
RuleTables fixtureTables() {
    RuleTables t;
    const TableLimits limits{100, 7};
    const auto basic = [&](const char* text, BasicTable& out) {
        ASSERT_FALSE(parseBasicTable("fixture", text, limits, out).has_value()) << text;
    };
    basic("in,a,b,out\n1,,,2\n", t.CurveConfig);
    basic("in,a,b,out\n1,,,3\n3,,,11\n", t.Flip_Counter_Clockwise_Config);
    // 6 is only reachable with the flip clicked into its clockwise state.
    basic("in,a,b,out\n3,,,1\n2,,,6\n", t.Flip_Clockwise_Config);
    basic("in,a,b,out\n2,,,4\n", t.Mirror_Vertical_Config);
    basic("in,a,b,out\n", t.Mirror_Horizontal_Config);
    EXPECT_FALSE(parseMergeTable("fixture",
                                 "out,a,b,recipes\n"
                                 "5,,,3+1\n"
                                 "7,,,2+3+4\n"
                                 "8,,,1+1\n"
                                 "9,,,1+3\n"     // shadowed by the line of 5
                                 "11,,,5+5+5\n", // dearer than two flips
                                 limits, t.MergeConfig)
                     .has_value());
    // IDs that no shipped table can hold (the loader refuses them) are no letters either.
    t.MergeConfig.tryAdd(12, {listInt({-3, 1})});
    t.MergeConfig.tryAdd(13, {listInt({2000000000, 1})});
    EXPECT_FALSE(parseLevelTable("fixture",
                                 "level,name,targets\n"
                                 "0,merge,5\n"
                                 "1,clockwise,6\n"
                                 "2,three ports,7\n"
                                 "3,twice,8,8\n"
                                 "4,shadowed,9\n"
                                 "5,no rule,10\n"
                                 "6,several,2,4,11\n",
                                 limits, t.LevelConfig, t.levelName)
                     .has_value());
    return t;
}

TEST(Solver, FindsTheFewestBuildingsPerLetter) {
    const RuleTables t = fixtureTables();
    const Solver solver(t, shippedToolbar());
    struct Case {
        int letter;
        int cost;
    };
    const Case cases[] = {
        {1, 1},  // the supply
        {2, 2},  // curve
        {3, 2},  // flip as placed
        {6, 3},  // flip clicked to clockwise, after a curve
        {4, 3},  // mirror after a curve
        {5, 4},  // merge of 1 and a flipped 1, in either order
        {7, 8},  // three-input merge of three trees
        {8, 3},  // one merge fed by two supplies: no building serves two ports
        {11, 3}, // two flips beat the merge recipe
        {9, -1}, // its only recipe is the merge line of 5, which comes first
        {10, -1}, {0, -1}, {99, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(solver.cost(c.letter), c.cost) << "letter " << c.letter;
    }
    EXPECT_EQ(solver.describe(6), "flip cw(curve(supply))");
    EXPECT_EQ(solver.describe(7),
              "merge 3(curve(supply), flip ccw(supply), mirror vertical(curve(supply)))");
}

TEST(Solver, SumsOneTreePerTargetAndNamesTheBuildingsUsed) {
    const RuleTables t = fixtureTables();
    const Solver solver(t, shippedToolbar());
    struct Case {
        int level;
        bool winnable;
        int buildings;
        std::set<int> slots;
    };
    const Case cases[] = {
        {0, true, 4, {0, 2, 4}}, {1, true, 3, {0, 1, 2}}, {2, true, 8, {0, 1, 2, 3, 5}},
        {3, true, 6, {0, 4}}, // the same letter twice needs two trees
        {4, false, 0, {}},       {5, false, 0, {}},       {6, true, 2 + 3 + 3, {0, 1, 2, 3}},
        {7, false, 0, {}}, // no such level
    };
    for (const Case& c : cases) {
        const LevelSolution s = solver.solveLevel(c.level);
        EXPECT_EQ(s.winnable, c.winnable) << "level " << c.level;
        EXPECT_EQ(s.buildings, c.buildings) << "level " << c.level;
        EXPECT_EQ(s.slots, c.slots) << "level " << c.level;
    }
}

TEST(Solver, UsesOnlyTheToolbarItIsGiven) {
    const RuleTables t = fixtureTables();
    // Without a three-input merge, the three-letter recipe cannot be used.
    const Solver noMerge3(t, {{BuildingKind::Supply, 0},
                              {BuildingKind::Curve, 1},
                              {BuildingKind::Flip, 1},
                              {BuildingKind::Mirror, 1},
                              {BuildingKind::Merge, 2}});
    EXPECT_EQ(noMerge3.cost(7), -1);
    EXPECT_EQ(noMerge3.cost(5), 4);
    // Without a supply nothing can be made at all.
    const Solver noSupply(t, {{BuildingKind::Curve, 1}, {BuildingKind::Merge, 2}});
    EXPECT_EQ(noSupply.cost(1), -1);
    EXPECT_EQ(noSupply.cost(2), -1);
}

TEST(Solver, NaiveCostTurnsAndBendsNothingAMergeMade) {
    RuleTables t = fixtureTables();
    // 15 is the merge of two supplies mirrored (4 buildings), or C merged with a mirrored C
    // (6 buildings): only the second builds each stroke where it ends up. 16 is made only by
    // flipping a merge.
    t.Mirror_Horizontal_Config.tryAdd(8, 15);
    t.Flip_Clockwise_Config.tryAdd(8, 16);
    t.MergeConfig.tryAdd(15, {listInt({2, 4})});
    t.LevelConfig.tryAdd(7, {15, 5});
    t.LevelConfig.tryAdd(8, {16, 1});
    const Solver solver(t, shippedToolbar());
    struct Case {
        int letter;
        int cost;
        int naive;
    };
    const Case cases[] = {
        {1, 1, 1},  {6, 3, 3}, // chains on a supply are naive
        {5, 4, 4},  {7, 8, 8}, // so are merges of chains
        {11, 3, 3},            // a chain beats the merge of merges
        {15, 4, 6}, {16, 4, -1}, {9, -1, -1}, {0, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(solver.cost(c.letter), c.cost) << "letter " << c.letter;
        EXPECT_EQ(solver.naiveCost(c.letter), c.naive) << "letter " << c.letter;
    }
    struct LevelCase {
        int level;
        int buildings;
        int naive;
    };
    const LevelCase levels[] = {{0, 4, 4}, {6, 8, 8}, {7, 8, 10}, {8, 5, -1}, {4, 0, -1}};
    for (const LevelCase& c : levels) {
        const LevelSolution s = solver.solveLevel(c.level);
        EXPECT_EQ(s.buildings, c.buildings) << "level " << c.level;
        EXPECT_EQ(s.naive, c.naive) << "level " << c.level;
    }
}

// Runs a cheapest tree through the game's rules: the letter it makes and its size.
std::pair<int, int> runTree(const RuleTables& t, const Solver& solver, int letter) {
    const Step& s = solver.step(letter);
    if (s.kind == BuildingKind::Supply) {
        return {kSupplyLetter, 1};
    }
    std::vector<int> in;
    int size = 1;
    for (int x : s.input) {
        const auto [made, n] = runTree(t, solver, x);
        in.push_back(made);
        size += n;
    }
    return {ruleOutput(t, s.kind, s.state, in, in.size()), size};
}

// Independent count: the letters that trees of exactly n buildings can make, n up to
// `maxSize`. `naive` trees turn and bend only chains on a supply, never a merge's output.
std::vector<std::set<int>> treesBySize(const RuleTables& t, int maxSize, bool naive) {
    std::vector<std::set<int>> made(static_cast<std::size_t>(maxSize) + 1);
    std::vector<std::set<int>> chains = made;
    made[1] = chains[1] = {kSupplyLetter};
    std::vector<std::vector<int>> recipes;
    for (const auto& [to, list] : t.MergeConfig) {
        for (const listInt& r : list) {
            recipes.push_back(r.vs);
        }
    }
    for (int n = 2; n <= maxSize; ++n) {
        const std::size_t u = static_cast<std::size_t>(n);
        for (int x : (naive ? chains : made)[u - 1]) {
            const int in[1] = {x};
            for (auto [kind, state] : {std::pair{BuildingKind::Curve, true},
                                       {BuildingKind::Flip, true},
                                       {BuildingKind::Flip, false},
                                       {BuildingKind::Mirror, true},
                                       {BuildingKind::Mirror, false}}) {
                if (const int y = ruleOutput(t, kind, state, in, 1)) {
                    made[u].insert(y);
                    chains[u].insert(y);
                }
            }
        }
        for (const auto& r : recipes) {
            // Share the n - 1 buildings below the merge among its inputs.
            std::vector<int> sizes(r.size(), 1);
            for (;;) {
                int sum = 0;
                for (int s : sizes) {
                    sum += s;
                }
                bool ok = sum == n - 1;
                for (std::size_t i = 0; ok && i < r.size(); ++i) {
                    ok = made[static_cast<std::size_t>(sizes[i])].count(r[i]) != 0;
                }
                if (ok) {
                    made[u].insert(ruleOutput(t, BuildingKind::Merge, true, r, r.size()));
                }
                std::size_t i = 0;
                while (i < sizes.size() && ++sizes[i] > n - 1) {
                    sizes[i++] = 1;
                }
                if (i == sizes.size()) {
                    break;
                }
            }
        }
    }
    return made;
}

int smallest(const std::vector<std::set<int>>& made, int id) {
    for (std::size_t n = 1; n < made.size(); ++n) {
        if (made[n].count(id) != 0) {
            return static_cast<int>(n);
        }
    }
    return -1;
}

TEST(SolverOnShippedTables, CheapestTreesMakeTheirLetterAndNothingSmallerDoes) {
    std::string error;
    const auto content = loadShippedContent(kAssets, error);
    ASSERT_TRUE(content.has_value()) << error;
    const RuleTables& t = content->tables;
    const Solver solver(t, shippedToolbar());

    const int maxSize = 12;
    const auto made = treesBySize(t, maxSize, false);
    const auto naive = treesBySize(t, maxSize, true);
    for (int id = 1; id < content->letters.size(); ++id) {
        const int fewest = smallest(made, id);
        ASSERT_GT(fewest, 0) << content->letters[id].name << " needs more than " << maxSize;
        EXPECT_EQ(solver.cost(id), fewest) << content->letters[id].name;
        const auto [out, size] = runTree(t, solver, id);
        EXPECT_EQ(out, id) << solver.describe(id);
        EXPECT_EQ(size, solver.cost(id)) << solver.describe(id);
        // Within reach of the count, the naive figure is the count's; beyond it, larger.
        const int naiveFewest = smallest(naive, id);
        if (naiveFewest > 0) {
            EXPECT_EQ(solver.naiveCost(id), naiveFewest) << content->letters[id].name;
        } else {
            EXPECT_TRUE(solver.naiveCost(id) < 0 || solver.naiveCost(id) > maxSize)
                << content->letters[id].name;
        }
    }
}

} // namespace
} // namespace glyph::content
