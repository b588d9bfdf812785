#pragma once

#include "base/CalendarDate.h"
#include "rules/solver/Solver.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyph::content {

// The daily puzzle's rules, those of the designed levels: one to three results, a par of at
// most 20, and a par at most this share of the naive cost, so the cheap way needs a trick.
inline constexpr double kDailyRatioBound = 0.8;
inline constexpr int kDailyMostTargets = 3;
inline constexpr int kDailyMostPar = 20;
// The deepest tree a daily asks for, buildings from a supply to the result: as deep as the
// levels' own, so the machine fits a screen.
inline constexpr int kDailyDeepestTree = 5;
// A candidate whose making takes longer than this on the player's machine is passed over for
// the next one.
inline constexpr double kDailyCandidateMs = 50;
// Candidates tried per date before the day has no puzzle.
inline constexpr int kDailyCandidates = 256;

struct DailyPuzzle {
    CalendarDate date;
    std::vector<int> targets; // left to right
    int par = 0;              // the solver's fewest buildings
    int naive = 0;            // the fewest without a trick (Solver::naiveCost)
    int candidate = 0;        // which of the date's candidates it is
};

// The date's seed: FNV-1a (64 bits) of its eight digits "YYYYMMDD".
std::uint64_t dailySeed(const CalendarDate& date);

// SplitMix64: the same numbers on every machine and library, unlike std's distributions.
class DailyRandom {
public:
    explicit DailyRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // 0 .. bound - 1 (bound > 0).
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t state_;
};

// Buildings from a supply to the end of the cheapest tree of `letter`, the supply counted;
// 0 when it cannot be made.
int treeDepth(const Solver& solver, int letter);

// The targets of the date's candidate `k`: one to three different letters, each one a trick
// makes cheaper (par at most kDailyRatioBound of its naive cost, so their sum is too) in a
// tree at most kDailyDeepestTree deep. Nothing when the set has no such letter. A candidate
// may still break the rules as a whole (a par over kDailyMostPar).
std::optional<std::vector<int>> dailyCandidate(const Solver& solver, int letterCount,
                                               const CalendarDate& date, int k);

// Milliseconds of a steady clock.
using DailyClock = std::function<double()>;

struct DailyOutcome {
    std::optional<DailyPuzzle> puzzle;
    std::string why; // when there is none: the reason, in words
    int slowCandidates = 0;
};

// The date's puzzle: its candidates in order, the first that keeps the rules, unless making
// it took longer than kDailyCandidateMs by `clock` (the game passes the thread's work time,
// base/WorkClock.h, so a busy machine's other work does not change the day's puzzle).
DailyOutcome makeDailyPuzzle(const Solver& solver, int letterCount, const CalendarDate& date,
                             const DailyClock& clock);

} // namespace glyph::content
