// Reminders end to end: the real binary, headless, on a data folder: a pause leaves six
// reminders in the dump and in the store, and the next run starts from that schedule; a
// pause before the start-up outlasts it; a schedule piled up by runs that ended in their
// first second is trimmed, and such runs add no more.
#include "support/Program.h"

#include "platform/core/Log.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/SqliteStore.h"
#include "platform/services/StoredNotificationService.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

TEST(NotificationApp, APauseSchedulesSixThatTheNextRunFindsInTheStore) {
    const glyph::test::TempDir temp("notification_app");
    const fs::path dir = temp.path();
    const std::string data = (dir / "data").string();
    glyph::test::spit(dir / "away.txt", "2 pause\n2.5 dump away.json\n");
    glyph::test::ProgramResult r = glyph::test::runProgram(
        dir, GLYPH_EXE, {"--headless", "--data-dir", data, "--script", "away.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json away = json::parse(glyph::test::slurp(dir / "away.json"));
    const json& n = away["notifications"];
    EXPECT_EQ(n["channel"], "quorvane_glyph_mill");
    EXPECT_EQ(n["sessionFlag"], true);
    EXPECT_EQ(n["cancelledAll"], 1); // the start-up's
    ASSERT_EQ(n["scheduled"].size(), 6u) << n.dump();
    const int ids[] = {0, 1, 2, 0, 1, 2};
    const char* fires[] = {"2026-01-02 20:00:00", "2026-01-03 20:00:00", "2026-01-04 20:00:00",
                           "2026-01-06 20:00:00", "2026-01-08 20:00:00", "2026-01-10 20:00:00"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(n["scheduled"][i]["id"], ids[i]);
        EXPECT_EQ(n["scheduled"][i]["title"], "GlyphMill");
        EXPECT_EQ(n["scheduled"][i]["fireTime"], fires[i]);
    }
    const json stored = json::parse(away["store"]["LocalNotifications"].get<std::string>());
    EXPECT_EQ(stored["scheduled"].size(), 6u);

    // Opened by a tap on reminder 2: the schedule is still there until the start-up
    // cancels it.
    glyph::test::spit(dir / "back.txt", "0.5 dump early.json\n1.5 dump late.json\n");
    r = glyph::test::runProgram(dir, GLYPH_EXE,
                                {"--headless", "--data-dir", data, "--script", "back.txt",
                                 "--opened-by-notification", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json early = json::parse(glyph::test::slurp(dir / "early.json"));
    EXPECT_EQ(early["notifications"]["scheduled"].size(), 6u);
    EXPECT_EQ(early["notifications"]["channel"], "");
    const json late = json::parse(glyph::test::slurp(dir / "late.json"));
    EXPECT_TRUE(late["notifications"]["scheduled"].empty());
    EXPECT_EQ(late["notifications"]["sessionFlag"], false);

    r = glyph::test::runProgram(dir, GLYPH_EXE, {"--headless", "--opened-by-notification", "x"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("bad --opened-by-notification \"x\""), std::string::npos) << r.err;
}

class NotificationRuns : public ::testing::Test {
protected:
    glyph::test::ProgramResult play(const std::string& script) {
        glyph::test::spit(dir / "run.txt", script);
        return glyph::test::runProgram(dir, GLYPH_EXE,
                                       {"--headless", "--data-dir", data, "--script", "run.txt"});
    }
    json stored() {
        glyph::Log log;
        log.setSink(nullptr);
        auto store = glyph::SqliteStore::open(
            (fs::path(data) / glyph::HeadlessBackend::kStoreFileName).string(), log);
        return json::parse(store->getString(glyph::StoredNotificationService::kStoreKey, "null"));
    }
    glyph::test::TempDir temp{"notification_runs"};
    fs::path dir = temp.path();
    std::string data = (dir / "data").string();
};

// Sent away in the first second and still away when the start-up comes: the six stay
// scheduled, and the session flag says so.
TEST_F(NotificationRuns, APauseInTheFirstSecondOutlastsTheStartUp) {
    const glyph::test::ProgramResult r = play("0.5 pause\n2 dump away.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json n = json::parse(glyph::test::slurp(dir / "away.json"))["notifications"];
    EXPECT_EQ(n["channel"], "quorvane_glyph_mill") << "the start-up ran";
    EXPECT_EQ(n["cancelledAll"], 0);
    EXPECT_EQ(n["sessionFlag"], true);
    EXPECT_EQ(n["scheduled"].size(), 6u) << n.dump();
    EXPECT_EQ(stored()["scheduled"].size(), 6u);
}

// A folder whose schedule an older version let pile up (1,806 reminders from 300 runs
// that ended in their first second) is trimmed at the start, and runs ending as quickly
// leave one absence's six.
TEST_F(NotificationRuns, APiledUpScheduleIsTrimmedAndQuickRunsAddNoMore) {
    {
        fs::create_directories(data);
        glyph::Log log;
        log.setSink(nullptr);
        auto store = glyph::SqliteStore::open(
            (fs::path(data) / glyph::HeadlessBackend::kStoreFileName).string(), log);
        glyph::StoredNotificationService older(*store, log);
        older.beginBatch();
        for (int i = 0; i < 1806; ++i) {
            older.send({"GlyphMill", "Time to be Letter maker!", "icon_small", "icon_big",
                        glyph::LocalDateTime{2025, 6, 1, 20, 0, 0}.plusDays(i % 9), ""},
                       i % 3, "quorvane_glyph_mill");
        }
        older.endBatch();
    }
    ASSERT_EQ(stored()["scheduled"].size(), 1806u);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const glyph::test::ProgramResult r = play("0.2 dump start.json\n0.5 quit\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const json start = json::parse(glyph::test::slurp(dir / "start.json"));
        EXPECT_LE(start["notifications"]["scheduled"].size(), 6u);
        const json s = stored()["scheduled"];
        ASSERT_EQ(s.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(s[i]["id"], i % 3);
            EXPECT_EQ(s[i]["fireTime"].get<std::string>().substr(0, 4), "2026") << "this run's";
        }
    }
}

} // namespace
