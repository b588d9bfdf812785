// The daily puzzle: drawn from the date alone, by the levels' rules, with a fallback for a
// candidate too slow to make.
#include "rules/solver/DailyPuzzle.h"
#include "rules/tables/RuleTables.h"

#include <gtest/gtest.h>

#include <set>

namespace glyph::content {
namespace {

// Letter 7 is the one trick: 3 and 4 (a flipped I and a flipped C) merged and mirrored cost
// 8 built stroke by stroke (10 and 11 merged), 6 as I and C merged, turned, then mirrored.
// Letter 6 (5 turned whole) saves one in six: 0.83, over the bound. `withTrick` false drops
// the mirror of 6, so no letter is at or under the bound.
RuleTables fixtureTables(bool withTrick) {
    RuleTables t;
    const TableLimits limits{100, 7};
    const auto basic = [&](const char* text, BasicTable& out) {
        ASSERT_FALSE(parseBasicTable("fixture", text, limits, out).has_value()) << text;
    };
    basic("in,a,b,out\n1,,,2\n", t.CurveConfig);
    basic("in,a,b,out\n1,,,3\n2,,,4\n5,,,6\n", t.Flip_Counter_Clockwise_Config);
    basic("in,a,b,out\n", t.Flip_Clockwise_Config);
    basic(withTrick ? "in,a,b,out\n3,,,10\n4,,,11\n6,,,7\n" : "in,a,b,out\n3,,,10\n4,,,11\n",
          t.Mirror_Vertical_Config);
    basic("in,a,b,out\n", t.Mirror_Horizontal_Config);
    EXPECT_FALSE(parseMergeTable("fixture", "out,a,b,recipes\n5,,,1+2\n6,,,3+4\n7,,,10+11\n",
                                 limits, t.MergeConfig)
                     .has_value());
    t.letterCount = 12;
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
    ASSERT_EQ(solver.cost(7), 6);
    ASSERT_EQ(solver.naiveCost(7), 8);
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
        EXPECT_EQ(p.targets.front(), 7); // the trick comes first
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
    EXPECT_GT(fellBack, 0) << "the fixture's draws should break the rules now and then";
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
