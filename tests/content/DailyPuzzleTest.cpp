// The daily puzzle: drawn from the date alone, by the levels' rules, with a fallback for a
// candidate too slow to make.
#include "rules/solver/DailyPuzzle.h"
#include "rules/tables/RuleTables.h"

#include <gtest/gtest.h>

#include <set>

namespace glyph::content {
namespace {

// Five letters a trick makes cheaper, each in a tree at most five deep: 3 and 4 (a flipped I
// and a flipped C) merged and mirrored cost 8 stroke by stroke (10 and 11 merged) and 6 as
// I and C merged, turned, then mirrored (7); 20, 21 and 22 turn merges against three-input
// merges of the strokes. Letter 6 (5 turned whole) saves one in six: 0.83, over the bound.
// 22 and any two others cost more than 20. 24 (7 turned again, 0.7) stands six deep: no daily
// asks for it. `withTricks` false drops every turn of a merge
// but the one of 6, so no letter is at or under the bound.
RuleTables fixtureTables(bool withTricks) {
    RuleTables t;
    const TableLimits limits{100, 7};
    const auto basic = [&](const char* text, BasicTable& out) {
        ASSERT_FALSE(parseBasicTable("fixture", text, limits, out).has_value()) << text;
    };
    basic("in,a,b,out\n1,,,2\n", t.CurveConfig);
    basic(withTricks ? "in,a,b,out\n1,,,3\n2,,,4\n5,,,6\n23,,,22\n"
                     : "in,a,b,out\n1,,,3\n2,,,4\n5,,,6\n",
          t.Flip_Counter_Clockwise_Config);
    basic("in,a,b,out\n", t.Flip_Clockwise_Config);
    basic(withTricks ? "in,a,b,out\n3,,,10\n4,,,11\n6,,,7\n" : "in,a,b,out\n3,,,10\n4,,,11\n",
          t.Mirror_Vertical_Config);
    basic(withTricks ? "in,a,b,out\n6,,,20\n5,,,21\n7,,,24\n" : "in,a,b,out\n",
          t.Mirror_Horizontal_Config);
    EXPECT_FALSE(
        parseMergeTable("fixture",
                        "out,a,b,recipes\n5,,,1+2\n6,,,3+4\n7,,,10+11\n"
                        "20,,,10+11+1\n21,,,10+11+2\n23,,,5+3+4\n22,,,10+11+20\n24,,,10+11+3\n",
                        limits, t.MergeConfig)
            .has_value());
    t.letterCount = 25;
    return t;
}

double noTime() {
    return 0;
}

bool keepsRules(const Solver& solver, const std::vector<int>& targets) {
    int par = 0;
    int naive = 0;
    for (int id : targets) {
        par += solver.cost(id);
        naive += solver.naiveCost(id);
    }
    return par <= kDailyMostPar && par <= kDailyRatioBound * naive + 1e-9;
}

TEST(DailyPuzzle, EachDateGetsTheFirstCandidateThatKeepsTheRules) {
    const RuleTables t = fixtureTables(true);
    const Solver solver(t, shippedToolbar());
    struct Trick {
        int letter, cost, naive;
    };
    for (const Trick& c : {Trick{7, 6, 8}, Trick{20, 6, 9}, Trick{21, 5, 10}, Trick{22, 11, 17},
                           Trick{6, 5, 6}, Trick{23, 10, 10}}) {
        ASSERT_EQ(solver.cost(c.letter), c.cost) << c.letter;
        ASSERT_EQ(solver.naiveCost(c.letter), c.naive) << c.letter;
    }
    const std::set<int> tricks = {7, 20, 21, 22};
    EXPECT_EQ(treeDepth(solver, 22), kDailyDeepestTree);
    ASSERT_EQ(solver.cost(24), 7);
    EXPECT_EQ(treeDepth(solver, 24), kDailyDeepestTree + 1);
    std::set<std::vector<int>> seen;
    int fellBack = 0;
    for (long n = 0; n < 60; ++n) {
        const CalendarDate day =
            CalendarDate::fromDayNumber(CalendarDate{2027, 1, 1}.dayNumber() + n);
        SCOPED_TRACE(day.text());
        const DailyOutcome made = makeDailyPuzzle(solver, t.letterCount, day, noTime);
        ASSERT_TRUE(made.puzzle) << made.why;
        const DailyPuzzle& p = *made.puzzle;
        EXPECT_EQ(p.date, day);
        ASSERT_GE(p.targets.size(), 1u);
        ASSERT_LE(p.targets.size(), 3u);
        for (int id : p.targets) {
            EXPECT_TRUE(tricks.count(id)) << id;
        }
        EXPECT_EQ(std::set<int>(p.targets.begin(), p.targets.end()).size(), p.targets.size());
        int par = 0;
        int naive = 0;
        for (int id : p.targets) {
            par += solver.cost(id);
            naive += solver.naiveCost(id);
        }
        EXPECT_EQ(p.par, par);
        EXPECT_EQ(p.naive, naive);
        EXPECT_TRUE(keepsRules(solver, p.targets));
        for (int k = 0; k < p.candidate; ++k) {
            EXPECT_FALSE(keepsRules(solver, *dailyCandidate(solver, t.letterCount, day, k))) << k;
        }
        fellBack += p.candidate > 0 ? 1 : 0;
        // The same date, the same puzzle.
        const DailyOutcome again = makeDailyPuzzle(solver, t.letterCount, day, noTime);
        ASSERT_TRUE(again.puzzle);
        EXPECT_EQ(again.puzzle->targets, p.targets);
        seen.insert(p.targets);
    }
    EXPECT_GT(seen.size(), 3u) << "the date must choose the puzzle";
    EXPECT_GT(fellBack, 0) << "three of the dearer tricks cost over 20: some days fall back";
}

// The seed and the generator are spelt out, not the library's: the same puzzle on every
// machine.
TEST(DailyPuzzle, SeedAndGeneratorAreFixedNumbers) {
    EXPECT_EQ(dailySeed({2027, 1, 2}), 0x3557199141137e71ull);
    DailyRandom r(0);
    EXPECT_EQ(r.next(), 0xe220a8397b1dcdafull);
    EXPECT_EQ(r.next(), 0x6e789e6aa1b965f4ull);
    EXPECT_EQ(r.next(), 0x06c45d188009454full);
}

TEST(DailyPuzzle, ACandidateTooSlowToMakeGivesWayToTheNext) {
    const RuleTables t = fixtureTables(true);
    const Solver solver(t, shippedToolbar());
    const CalendarDate day{2027, 3, 14};
    const DailyOutcome normal = makeDailyPuzzle(solver, t.letterCount, day, noTime);
    ASSERT_TRUE(normal.puzzle);
    // The first candidate that keeps the rules takes 60 ms; every other one no time.
    const int slow = normal.puzzle->candidate;
    int calls = 0;
    const DailyClock clock = [&] {
        const int call = calls++;
        return call > 2 * slow ? kDailyCandidateMs + 10 : 0.0;
    };
    const DailyOutcome made = makeDailyPuzzle(solver, t.letterCount, day, clock);
    ASSERT_TRUE(made.puzzle) << made.why;
    EXPECT_EQ(made.slowCandidates, 1);
    int next = slow + 1;
    while (!keepsRules(solver, *dailyCandidate(solver, t.letterCount, day, next))) {
        ++next;
    }
    EXPECT_EQ(made.puzzle->candidate, next);
    EXPECT_EQ(made.puzzle->targets, *dailyCandidate(solver, t.letterCount, day, next));

    double now = 0;
    const DailyOutcome none =
        makeDailyPuzzle(solver, t.letterCount, day, [&] { return now += kDailyCandidateMs + 1; });
    EXPECT_FALSE(none.puzzle);
    EXPECT_EQ(none.slowCandidates, kDailyCandidates);
    EXPECT_EQ(none.why, "none of the date's 256 candidates keeps the rules in time");
}

TEST(DailyPuzzle, ASetWithoutATrickHasNoPuzzle) {
    const RuleTables t = fixtureTables(false);
    const Solver solver(t, shippedToolbar());
    const DailyOutcome made = makeDailyPuzzle(solver, t.letterCount, {2027, 1, 2}, noTime);
    EXPECT_FALSE(made.puzzle);
    EXPECT_EQ(made.why, "no letter of the set has a par at most 0.80 of its naive cost");
}

} // namespace
} // namespace glyph::content
