// The real game killed (SIGKILL) at random moments while it saves over and over: the store
// must always open and hold a whole record the game had saved, with every won level kept.
//
// GLYPH_CRASH_RUNS sets the number of kills (default 1000), GLYPH_CRASH_SEED the first
// run's seed (default 1; run i uses seed + i).

#include "support/Program.h"
#include "support/SavedRecord.h"

#include "platform/core/Log.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/SqliteStore.h"
#include "player/UserData.h"
#include "player/UserModel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kWon = 10;       // levels 0 to 9 won before the run
constexpr int kPlayed = 5;     // the level the run plays (--level)
constexpr int kToggles = 6000; // far more than a run lives to make

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

std::vector<int> wonLevels() {
    std::vector<int> won;
    for (int level = 0; level < kWon; ++level) {
        won.push_back(level);
    }
    return won;
}

// Every record this run may leave: the one it starts from, and the level it plays (with
// the map scale the level sets) with each position of the two switches.
std::set<std::string> possibleRecords(float levelScale) {
    std::set<std::string> out;
    for (int current : {kWon, kPlayed}) {
        for (float scale : {glyph::UserData().BaseMapScale, levelScale}) {
            for (int sound = 0; sound < 2; ++sound) {
                for (int music = 0; music < 2; ++music) {
                    glyph::UserData record;
                    record.Init();
                    for (int level : wonLevels()) {
                        record.updateComplete(level);
                    }
                    record.isFirstPlay = false;
                    record.CurrentLevel = current;
                    record.IsSound = sound == 1;
                    record.IsMusic = music == 1;
                    record.BaseMapScale = scale;
                    out.insert(glyph::userDataText(record));
                }
            }
        }
    }
    return out;
}

// Opens the settings over the level, then flips a switch and saves (a pause saves the
// record) every four frames, sound and music in turn.
std::string saveLoopScript() {
    std::ostringstream s;
    s << std::setprecision(12);
    s << "2 tap name:BtnSetting\n";
    int frame = 200; // the dialog open
    for (int i = 0; i < kToggles; ++i, frame += 4) {
        const char* button = i % 2 == 0 ? "BtnSound" : "BtnMusic";
        s << frame / 60.0 << " tap name:" << button << "\n";
        s << (frame + 2) / 60.0 << " pause\n";
        s << (frame + 3) / 60.0 << " resume\n";
    }
    return s.str();
}

struct Outcome {
    bool ok = false;
    bool changed = false;    // holds a record the run saved, not the one it started from
    bool hotJournal = false; // the kill left a save unfinished
    std::string why;
};

class CrashSafeSave : public ::testing::Test {
protected:
    // One run: starts the game on a fresh copy of the record, kills it after `delayUs`,
    // then reads the store back as the next start would.
    Outcome runOnce(int index, std::uint64_t delayUs, const std::set<std::string>& allowed,
                    const std::string& before) {
        Outcome o;
        const fs::path runDir = dir / std::to_string(index);
        const fs::path data = runDir / "data";
        const std::vector<int> won = wonLevels();
        if (!glyph::test::writeSavedRecord(data, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, kWon)) {
            o.why = "the record could not be written before the run";
            return o;
        }
        const std::string exe = GLYPH_EXE;
        std::vector<std::string> args = {
            exe,          "--headless",  "--level",  std::to_string(kPlayed),
            "--data-dir", data.string(), "--script", (dir / "saves.txt").string(),
            "--until",    "100000"};
        const pid_t pid = glyph::test::spawnInBackground(args);
        if (pid <= 0) {
            o.why = "the game did not start";
            return o;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFSIGNALED(status)) {
            o.why = "the game ended before the kill (status " + std::to_string(status) + ")";
            return o;
        }

        const std::string file = (data / glyph::HeadlessBackend::kStoreFileName).string();
        o.hotJournal = fs::exists(file + "-journal");
        glyph::Log log;
        log.setSink(nullptr);
        auto store = glyph::SqliteStore::open(file, log);
        if (store->fellBack() || !log.lines().empty()) {
            o.why = "the store did not open: " +
                    (log.lines().empty() ? std::string("fell back") : log.lines()[0].text);
            return o;
        }
        if (store->hasKey(glyph::UserModel::kDamagedKey)) {
            o.why = "the game found its record damaged during the run";
            return o;
        }
        const std::string text = store->getString(glyph::UserModel::kKey);
        glyph::UserData record;
        const std::string bad = glyph::readUserData(text, record);
        if (!bad.empty()) {
            o.why = "the stored record does not read (" + bad + "): " + text;
            return o;
        }
        for (int level : won) {
            if (record.levelCompleted.size() <= static_cast<std::size_t>(level) ||
                record.levelCompleted[static_cast<std::size_t>(level)] != 1) {
                o.why = "level " + std::to_string(level) + " is lost: " + text;
                return o;
            }
        }
        if (allowed.count(text) == 0) {
            o.why = "a record the run never saved: " + text;
            return o;
        }
        o.changed = text != before;
        o.ok = true;
        std::error_code ec;
        fs::remove_all(runDir, ec);
        return o;
    }

    glyph::test::TempDir temp{"crash_save"};
    fs::path dir = temp.path();
};

} // namespace

TEST_F(CrashSafeSave, AKillAtAnyMomentLeavesTheRecordBeforeOrAfterASave) {
    const int runs = static_cast<int>(envNumber("GLYPH_CRASH_RUNS", 1000));
    const std::uint64_t seed = envNumber("GLYPH_CRASH_SEED", 1);
    glyph::test::spit(dir / "saves.txt", saveLoopScript());
    const auto storedRecord = [&](const char* folder) {
        glyph::Log log;
        log.setSink(nullptr);
        return glyph::SqliteStore::open(
                   (dir / folder / glyph::HeadlessBackend::kStoreFileName).string(), log)
            ->getString(glyph::UserModel::kKey);
    };
    ASSERT_TRUE(
        glyph::test::writeSavedRecord(dir / "before", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, kWon));
    const std::string before = storedRecord("before");

    // How long the game takes to reach its saves here (sanitizers, a loaded machine): the
    // kills then land from its start to well into the saving.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(glyph::test::writeSavedRecord(dir / "calm", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, kWon));
    {
        const glyph::test::ProgramResult calm = glyph::test::runProgram(
            dir, GLYPH_EXE,
            {"--headless", "--level", std::to_string(kPlayed), "--data-dir",
             (dir / "calm").string(), "--script", (dir / "saves.txt").string(), "--until", "4"});
        ASSERT_EQ(calm.status, 0) << calm.err;
        ASSERT_EQ(calm.err, "");
    }
    glyph::UserData calmRecord;
    ASSERT_EQ(glyph::readUserData(storedRecord("calm"), calmRecord), "");
    const std::set<std::string> allowed = possibleRecords(calmRecord.BaseMapScale);
    ASSERT_EQ(allowed.count(before), 1u) << before;
    ASSERT_EQ(allowed.count(storedRecord("calm")), 1u) << storedRecord("calm");
    ASSERT_NE(storedRecord("calm"), before) << "the script changes nothing";
    const auto reachUs =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now() - started)
                                       .count());
    const std::uint64_t spanUs = reachUs * 2;

    std::atomic<int> next{0};
    std::atomic<int> changed{0};
    std::atomic<int> hot{0};
    std::mutex failMutex;
    std::vector<std::string> failures;
    const unsigned workers = std::max(2u, std::min(8u, std::thread::hardware_concurrency() / 2));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            for (int i = next++; i < runs; i = next++) {
                std::mt19937_64 random(seed + static_cast<std::uint64_t>(i));
                const std::uint64_t delayUs =
                    std::uniform_int_distribution<std::uint64_t>(0, spanUs)(random);
                const Outcome o = runOnce(i, delayUs, allowed, before);
                changed += o.changed ? 1 : 0;
                hot += o.hotJournal ? 1 : 0;
                if (!o.ok) {
                    std::lock_guard<std::mutex> lock(failMutex);
                    failures.push_back("seed " + std::to_string(seed + i) + " (killed after " +
                                       std::to_string(delayUs) + " us): " + o.why);
                }
            }
        });
    }
    for (std::thread& t : pool) {
        t.join();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("crash-safe saves: %d kills in %.1f s on %u workers (kills spread over %.0f ms); "
                "%d held a record saved by the run, %d were cut off inside a save\n",
                runs, seconds, workers, spanUs / 1000.0, changed.load(), hot.load());
    for (const std::string& f : failures) {
        ADD_FAILURE() << f;
    }
    // The kills must reach the saves, not all land before the first one.
    EXPECT_GT(changed.load(), 0);
}
