/*
 * Derives a date's puzzle from the solver's costs without stored state. The date is hashed to a
 * seed, the seed and a candidate number pick the target letters, and the first candidate that
 * passes the par, ratio and time checks is returned. The same date, solver and letter count give
 * the same candidates in the same order; only the clock can change which one is taken.
 */
#include "rules/solver/DailyPuzzle.h"

#include <algorithm>
#include <cstdio>

namespace glyph::content {

namespace {

// Whether par over naive is at or under the bound; the bound's own figure counts as under.
bool rewardsInsight(int par, int naive) {
    // The small margin keeps rounding in the product from rejecting a par exactly on the bound,
    // such as 8 against 10. A naive cost of -1 (no naive tree) fails the first test.
    return naive > 0 && static_cast<double>(par) <= kDailyRatioBound * naive + 1e-9;
}

} // namespace

std::uint64_t dailySeed(const CalendarDate& date) {
    const std::string text = date.text();
    std::uint64_t h = 14695981039346656037ull;
    for (char c : text) {
        if (c != '-') {
            // Mixing the byte in before multiplying is the FNV-1a order; swapping the two steps
            // would change the seed of every date.
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
    }
    return h;
}

std::uint64_t DailyRandom::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Follows the solver's stored steps: a supply has no inputs and gives 1, a flip of a supply gives
// 2. The recursion ends because each input costs less than the letter made from it.
int treeDepth(const Solver& solver, int letter) {
    if (solver.cost(letter) <= 0) {
        return 0;
    }
    int deepest = 0;
    for (int in : solver.step(letter).input) {
        deepest = std::max(deepest, treeDepth(solver, in));
    }
    return deepest + 1;
}

std::optional<std::vector<int>> dailyCandidate(const Solver& solver, int letterCount,
                                               const CalendarDate& date, int k) {
    std::vector<int> tricky;
    for (int id = 1; id < letterCount; ++id) {
        const int cost = solver.cost(id);
        if (cost > 0 && cost <= kDailyMostPar && rewardsInsight(cost, solver.naiveCost(id)) &&
            treeDepth(solver, id) <= kDailyDeepestTree) {
            tricky.push_back(id);
        }
    }
    if (tricky.empty()) {
        return std::nullopt;
    }
    DailyRandom random(dailySeed(date) ^ (static_cast<std::uint64_t>(k) * 0xD1B54A32D192ED03ull));
    // Mostly two or three results: one letter alone would come round again within weeks.
    static constexpr int kCounts[] = {1, 2, 2, 2, 3, 3};
    static_assert(kCounts[5] == kDailyMostTargets);
    // The cap matters: the loop below rejects duplicates, so asking for more letters than the list
    // holds would never finish.
    const int count = std::min(kCounts[random.below(6)], static_cast<int>(tricky.size()));
    std::vector<int> targets;
    while (static_cast<int>(targets.size()) < count) {
        const int id =
            tricky[static_cast<std::size_t>(random.below(static_cast<int>(tricky.size())))];
        if (std::find(targets.begin(), targets.end(), id) == targets.end()) {
            targets.push_back(id);
        }
    }
    return targets;
}

DailyOutcome makeDailyPuzzle(const Solver& solver, int letterCount, const CalendarDate& date,
                             const DailyClock& clock) {
    DailyOutcome out;
    for (int k = 0; k < kDailyCandidates; ++k) {
        const double start = clock();
        const auto targets = dailyCandidate(solver, letterCount, date, k);
        // The list of usable letters depends on neither the date nor k, so if it is empty now,
        // later candidates would fail the same way.
        if (!targets) {
            char bound[16];
            std::snprintf(bound, sizeof bound, "%.2f", kDailyRatioBound);
            out.why = std::string("no letter of the set has a par at most ") + bound +
                      " of its naive cost";
            return out;
        }
        DailyPuzzle p{date, *targets, 0, 0, k};
        for (int id : p.targets) {
            p.par += solver.cost(id);
            p.naive += solver.naiveCost(id);
        }
        // Each target keeps the ratio by itself, but the sum of pars can still be too high: three
        // letters of par 8 make 24, over 20.
        const bool keeps = p.par <= kDailyMostPar && rewardsInsight(p.par, p.naive);
        if (clock() - start > kDailyCandidateMs) {
            ++out.slowCandidates;
            continue;
        }
        if (keeps) {
            out.puzzle = std::move(p);
            return out;
        }
    }
    out.why = "none of the date's " + std::to_string(kDailyCandidates) +
              " candidates keeps the rules in time";
    return out;
}

} // namespace glyph::content
