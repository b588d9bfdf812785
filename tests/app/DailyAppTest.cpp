// The daily puzzle through the real binary and the play tool: every day of a year made in
// time by the levels' rules and won by the tool's solution, the home button, the streak
// over days and a clock set back, and a bad --date.
#include "PlayScript.h"
#include "base/WorkClock.h"
#include "rules/solver/DailyPuzzle.h"
#include "support/Program.h"
#include "support/SavedRecord.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;
using namespace glyph;

namespace {

const std::string kAssets = GLYPH_SOURCE_DIR "/assets";

const content::ShippedContent& shipped() {
    static const content::ShippedContent content = [] {
        std::string error;
        auto c = content::loadShippedContent(kAssets, error);
        EXPECT_TRUE(c) << error;
        return c ? std::move(*c) : content::ShippedContent{};
    }();
    return content;
}

// Whether the shipped set has a letter a trick makes cheap enough for a daily.
bool setHasATrick(const content::Solver& solver, int letterCount) {
    for (int id = 1; id < letterCount; ++id) {
        const int naive = solver.naiveCost(id);
        if (solver.cost(id) > 0 && naive > 0 &&
            solver.cost(id) <= content::kDailyRatioBound * naive + 1e-9) {
            return true;
        }
    }
    return false;
}

#define SKIP_WITHOUT_A_TRICK(solver)                                                               \
    if (!setHasATrick(solver, shipped().tables.letterCount)) {                                     \
        GTEST_SKIP() << "no letter of the shipped set has a par at most "                          \
                     << content::kDailyRatioBound << " of its naive cost: there is no daily";      \
    }

std::vector<CalendarDate> daysOf(int year) {
    std::vector<CalendarDate> days;
    for (long n = CalendarDate{year, 1, 1}.dayNumber(); n <= CalendarDate{year, 12, 31}.dayNumber();
         ++n) {
        days.push_back(CalendarDate::fromDayNumber(n));
    }
    return days;
}

// Each day as the game makes it: the solver built on the tables, then the candidates; all of
// it within one candidate's bound, and by the levels' rules.
TEST(DailyYear, EveryDayIsMadeInTimeByTheLevelsRules) {
    const content::ShippedContent& c = shipped();
    const content::Solver probe(c.tables, content::shippedToolbar());
    SKIP_WITHOUT_A_TRICK(probe);
    double slowest = 0;
    double total = 0;
    std::map<std::vector<int>, int> puzzles;
    for (const CalendarDate& day : daysOf(2027)) {
        SCOPED_TRACE(day.text());
        const double start = workMs();
        const content::Solver solver(c.tables, content::shippedToolbar());
        const content::DailyOutcome made =
            content::makeDailyPuzzle(solver, c.tables.letterCount, day, workMs);
        const double took = workMs() - start;
        slowest = std::max(slowest, took);
        total += took;
        EXPECT_LE(took, content::kDailyCandidateMs);
        ASSERT_TRUE(made.puzzle) << made.why;
        const content::DailyPuzzle& p = *made.puzzle;
        EXPECT_GE(p.targets.size(), 1u);
        EXPECT_LE(p.targets.size(), 3u);
        EXPECT_LE(p.par, content::kDailyMostPar);
        EXPECT_LE(p.par, content::kDailyRatioBound * p.naive + 1e-9)
            << p.par << " over " << p.naive;
        for (int id : p.targets) {
            EXPECT_LE(content::treeDepth(solver, id), content::kDailyDeepestTree) << id;
        }
        ++puzzles[p.targets];
    }
    int mostDays = 0;
    for (const auto& [targets, days] : puzzles) {
        mostDays = std::max(mostDays, days);
    }
    std::printf("daily puzzles of 2027: %zu different, none on more than %d days; made in "
                "%.2f ms on average, %.2f ms at most\n",
                puzzles.size(), mostDays, total / 365, slowest);
    EXPECT_LE(mostDays, 16) << "a year of dailies should not come round to a handful";
}

// Every day of the year through the binary: the tool's script, played from the daily's
// start, wins at par with three stars and leaves the levels' record alone. Days with the
// same targets play the same script, so each different puzzle runs once, in one of
// kDailyShards tests (the tool's layout takes a few seconds a puzzle under the sanitisers).
constexpr int kDailyShards = 24;

class DailyShard : public ::testing::TestWithParam<int> {};

TEST_P(DailyShard, TheToolsSolutionWinsEveryDay) {
    const content::ShippedContent& c = shipped();
    const content::Solver solver(c.tables, content::shippedToolbar());
    SKIP_WITHOUT_A_TRICK(solver);
    std::map<std::vector<int>, CalendarDate> firstDay;
    for (const CalendarDate& day : daysOf(2027)) {
        const auto made = content::makeDailyPuzzle(solver, c.tables.letterCount, day, workMs);
        ASSERT_TRUE(made.puzzle) << day.text() << ": " << made.why;
        firstDay.try_emplace(made.puzzle->targets, day);
    }
    const test::TempDir temp("daily_shard_" + std::to_string(GetParam()));
    int index = -1;
    for (const auto& [targets, day] : firstDay) {
        if (++index % kDailyShards != GetParam()) {
            continue;
        }
        SCOPED_TRACE(day.text());
        const fs::path dir = temp.path() / day.text();
        fs::create_directories(dir);
        const test::ProgramResult tool =
            test::runProgram(dir, GLYPH_PLAYSCRIPT, {kAssets, "--date", day.text()});
        ASSERT_EQ(tool.status, 0) << tool.err;
        test::spit(dir / "play.txt", tool.out);
        const std::size_t at = tool.out.find("\n# screen ");
        ASSERT_NE(at, std::string::npos);
        const std::string size = tool.out.substr(at + 10, tool.out.find('\n', at + 1) - at - 10);
        ASSERT_TRUE(test::writeSavedRecord(dir / "data", {0, 1, 2, 3}, 4));
        const std::string record = test::readSavedRecord(dir / "data");
        const test::ProgramResult run = test::runProgram(
            dir, GLYPH_EXE,
            {"--headless", "--size", size, "--date", day.text(), "--daily", "--data-dir",
             (dir / "data").string(), "--script", "play.txt", "--dump", "end.json"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
        const json dump = json::parse(test::slurp(dir / "end.json"));
        const json& daily = dump["daily"];
        EXPECT_EQ(daily["date"], day.text());
        EXPECT_EQ(daily["targets"], json(targets));
        EXPECT_EQ(daily["won"], true) << dump["level"].dump() << "\n" << tool.out;
        EXPECT_EQ(daily["best"], daily["par"]);
        EXPECT_EQ(daily["streak"], 1);
        EXPECT_EQ(dump["level"]["placed"], daily["par"]);
        EXPECT_EQ(dump["level"]["stars"], 3);
        EXPECT_EQ(dump["level"]["current"], 4);
        const json after = json::parse(test::readSavedRecord(dir / "data", "null"));
        EXPECT_EQ(after["levelCompleted"], json::parse(record)["levelCompleted"]);
        EXPECT_EQ(after["CurrentLevel"], 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Year2027, DailyShard, ::testing::Range(0, kDailyShards));

// The script with every event `by` seconds later, after a tap on the home screen's daily.
std::string openedFromHome(const std::string& script, double by) {
    std::string out = "0.30 tap name:BtnDaily\n";
    std::size_t from = 0;
    while (from < script.size()) {
        const std::size_t end = script.find('\n', from);
        const std::string line = script.substr(from, end - from);
        from = end == std::string::npos ? script.size() : end + 1;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::size_t space = line.find(' ');
        char when[32];
        std::snprintf(when, sizeof when, "%.2f", std::stod(line.substr(0, space)) + by);
        out += when + line.substr(space) + "\n";
    }
    return out;
}

// Won on one day, then from the home screen's button the next, then with the clock set back
// to the first: two days in a row, and the day played again counts for nothing.
TEST(DailyApp, TheHomeButtonOpensTheDayAndTheStreakSurvivesAClockSetBack) {
    const content::Solver solver(shipped().tables, content::shippedToolbar());
    SKIP_WITHOUT_A_TRICK(solver);
    const test::TempDir temp("daily_streak");
    const fs::path dir = temp.path();
    ASSERT_TRUE(test::writeSavedRecord(dir / "data", {0, 1, 2}, 3));
    struct Step {
        const char* date;
        bool fromHome;
        int streak;
    };
    const Step steps[] = {
        {"2027-03-01", false, 1}, {"2027-03-02", true, 2}, {"2027-03-01", false, 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.date);
        const test::ProgramResult tool =
            test::runProgram(dir, GLYPH_PLAYSCRIPT, {kAssets, "--date", s.date});
        ASSERT_EQ(tool.status, 0) << tool.err;
        const std::size_t at = tool.out.find("\n# screen ");
        const std::string size = tool.out.substr(at + 10, tool.out.find('\n', at + 1) - at - 10);
        test::spit(dir / "play.txt", s.fromHome ? openedFromHome(tool.out, 1.0) : tool.out);
        std::vector<std::string> args = {"--headless",
                                         "--size",
                                         size,
                                         "--date",
                                         s.date,
                                         "--data-dir",
                                         (dir / "data").string(),
                                         "--script",
                                         "play.txt",
                                         "--dump",
                                         "end.json"};
        if (!s.fromHome) {
            args.push_back("--daily");
        }
        const test::ProgramResult run = test::runProgram(dir, GLYPH_EXE, args);
        ASSERT_EQ(run.status, 0) << run.err;
        const json daily = json::parse(test::slurp(dir / "end.json"))["daily"];
        EXPECT_EQ(daily["won"], true) << daily.dump();
        EXPECT_EQ(daily["streak"], s.streak) << daily.dump();
    }
}

TEST(DailyApp, ABadDateIsOneLineAndStatusTwo) {
    const test::TempDir temp("daily_bad_date");
    for (const char* date : {"2027-02-29", "2201-01-01", "1999-12-31", "27-01-02", "2027-01-32"}) {
        const test::ProgramResult run =
            test::runProgram(temp.path(), GLYPH_EXE, {"--headless", "--date", date});
        EXPECT_EQ(run.status, 2) << date;
        EXPECT_EQ(run.err, "glyphmill: bad --date \"" + std::string(date) +
                               "\" (expected a real date YYYY-MM-DD from 2000-01-01 to "
                               "2200-12-31)\n");
    }
}

} // namespace
