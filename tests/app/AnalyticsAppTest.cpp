// Analytics end to end through the real binary, headless: level 10 won by script (as in
// LevelAppTest) shows its events in the dump and in analytics.jsonl, the remote scale from
// remote-config.json lands in the record, and --analytics-fail keeps everything off.
#include "support/LevelTenScript.h"
#include "support/Program.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Level 10 won, then the next level opened with the banner's control.
const std::string kWinLevelTenAndNext = std::string(glyph::test::kWinLevelTen) +
                                        "15 tap name:BtnNext\n"
                                        "16 dump end.json\n";

struct Played {
    glyph::test::ProgramResult result;
    json dump;
    std::vector<json> lines; // analytics.jsonl
};

Played play(const fs::path& dir, const std::string& remoteConfig, std::vector<std::string> extra) {
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    if (!remoteConfig.empty()) {
        glyph::test::spit(dir / "data" / "remote-config.json", remoteConfig);
    }
    glyph::test::spit(dir / "play.txt", kWinLevelTenAndNext);
    std::vector<std::string> args = {
        "--headless", "--level", "10", "--data-dir", (dir / "data").string(),
        "--script",   "play.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    Played run;
    run.result = glyph::test::runProgram(dir, GLYPH_EXE, args);
    if (fs::exists(dir / "end.json")) {
        run.dump = json::parse(glyph::test::slurp(dir / "end.json"));
    }
    std::istringstream in(glyph::test::slurp(dir / "data" / "analytics.jsonl"));
    for (std::string line; std::getline(in, line);) {
        run.lines.push_back(json::parse(line));
    }
    return run;
}

TEST(AnalyticsApp, AWonLevelIsLoggedInTheDumpAndTheEventsFile) {
    const glyph::test::TempDir temp("analytics_app_win");
    const fs::path dir = temp.path();
    const Played run = play(dir, R"({"map_base_scale": 250})", {});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    const json& analytics = run.dump["analytics"];
    EXPECT_EQ(analytics["ready"], true);
    EXPECT_FLOAT_EQ(analytics["baseMapScale"].get<float>(), 2.5f);
    // The first frame starts the stored level (a first play), then the picked one, both
    // before the platform is ready: their starts wait and are sent once it is, frames
    // later, ahead of the win and the next level's start.
    const json& events = analytics["events"];
    ASSERT_EQ(events.size(), 4u) << events.dump();
    EXPECT_EQ(analytics["eventsDropped"], 0);
    EXPECT_EQ(events[0]["name"], "level_start");
    EXPECT_EQ(events[0]["params"], json::parse(R"({"level": "0"})"));
    EXPECT_EQ(events[1]["name"], "level_start");
    EXPECT_EQ(events[1]["params"], json::parse(R"({"level": "10"})"));
    EXPECT_LT(events[1]["t"].get<double>(), 0.1);
    EXPECT_EQ(events[2]["name"], "level_win");
    EXPECT_EQ(events[2]["params"], json::parse(R"({"level": "10"})"));
    EXPECT_EQ(events[3]["name"], "level_start");
    EXPECT_EQ(events[3]["params"], json::parse(R"({"level": "11"})"));
    EXPECT_GT(events[3]["t"].get<double>(), events[2]["t"].get<double>());
    EXPECT_GT(events[2]["t"].get<double>(), 10.0);
    ASSERT_EQ(run.lines.size(), 4u);
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        EXPECT_EQ(run.lines[i], events[i]);
    }
    // The new scale is the record's and is saved with it.
    const json record = json::parse(run.dump["store"]["UserData"].get<std::string>());
    EXPECT_FLOAT_EQ(record["BaseMapScale"].get<float>(), 2.5f);
}

TEST(AnalyticsApp, AFailedStartUpLogsOnceAndSendsNothing) {
    const glyph::test::TempDir temp("analytics_app_fail");
    const fs::path dir = temp.path();
    const Played run = play(dir, R"({"map_base_scale": 250})", {"--analytics-fail"});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    const json& analytics = run.dump["analytics"];
    EXPECT_EQ(analytics["ready"], false);
    EXPECT_TRUE(analytics["events"].empty()); // the first level's start waited in vain
    EXPECT_FLOAT_EQ(analytics["baseMapScale"].get<float>(), 1.5f); // the record's default
    EXPECT_TRUE(run.lines.empty());
    int errors = 0;
    for (const json& line : run.dump["log"]) {
        if (line.dump().find("Could not resolve all Firebase dependencies") != std::string::npos) {
            ++errors;
        }
    }
    EXPECT_EQ(errors, 1);
}

TEST(AnalyticsApp, ARemoteFileThatIsNotJsonIsOneErrorAndTheGamePlaysOn) {
    const glyph::test::TempDir temp("analytics_app_bad");
    const fs::path dir = temp.path();
    const Played run = play(dir, "{not json", {});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_NE(run.result.err.find("remote-config.json"), std::string::npos) << run.result.err;
    EXPECT_EQ(run.dump["level"]["current"], 11);
    EXPECT_FLOAT_EQ(run.dump["analytics"]["baseMapScale"].get<float>(), 1.0f); // default 100
}

// Whatever sits under the analytics files' names, the game plays on at once with one error
// line naming the file: never a wait on a FIFO, never a read or a write through a link.
TEST(AnalyticsApp, WhatSitsUnderTheAnalyticsFilesNamesNeverStopsThePlay) {
    using Make = std::function<void(const fs::path& at, const fs::path& dir)>;
    const Make fifo = [](const fs::path& at, const fs::path&) { mkfifo(at.c_str(), 0600); };
    const Make folder = [](const fs::path& at, const fs::path&) { fs::create_directory(at); };
    const Make linkToFile = [](const fs::path& at, const fs::path& dir) {
        glyph::test::spit(dir / "target", "");
        fs::create_symlink(dir / "target", at);
    };
    const Make linkToZero = [](const fs::path& at, const fs::path&) {
        fs::create_symlink("/dev/zero", at);
    };
    const Make sparse = [](const fs::path& at, const fs::path&) {
        glyph::test::spit(at, "{}");
        fs::resize_file(at, 3ull << 30);
    };
    struct Case {
        const char* file;
        const char* form;
        Make make;
        const char* why; // after "analytics: cannot write PATH: " or "cannot read PATH: "
    };
    const Case cases[] = {
        {"analytics.jsonl", "a FIFO", fifo, "it is not a regular file"},
        {"analytics.jsonl", "a folder", folder, "it is not a regular file"},
        {"analytics.jsonl", "a link to a file", linkToFile, "it is not a regular file"},
        {"analytics.jsonl", "a link to /dev/zero", linkToZero, "it is not a regular file"},
        {"remote-config.json", "a FIFO", fifo, "it is not a regular file"},
        {"remote-config.json", "a folder", folder, "it is not a regular file"},
        {"remote-config.json", "a link to a file", linkToFile, "it is not a regular file"},
        {"remote-config.json", "a link to /dev/zero", linkToZero, "it is not a regular file"},
        {"remote-config.json", "a sparse 3 GB file", sparse, "it is larger than 1 MiB"},
    };
    const glyph::test::TempDir temp("analytics_app_forms");
    const fs::path dir = temp.path();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as " + c.form);
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        const fs::path at = dir / "data" / c.file;
        c.make(at, dir);
        glyph::test::spit(dir / "play.txt", kWinLevelTenAndNext);
        const auto result =
            glyph::test::runProgram(dir, GLYPH_EXE,
                                    {"--headless", "--level", "10", "--data-dir",
                                     (dir / "data").string(), "--script", "play.txt"});
        ASSERT_EQ(result.status, 0) << result.err;
        const bool writes = std::string(c.file) == "analytics.jsonl";
        const std::string line = std::string("[error] analytics: cannot ") +
                                 (writes ? "write " : "read ") + at.string() + ": " + c.why;
        std::vector<std::string> named;
        std::istringstream err(result.err);
        for (std::string l; std::getline(err, l);) {
            if (l.find(c.file) != std::string::npos) {
                named.push_back(l);
            }
        }
        EXPECT_EQ(named, std::vector<std::string>{line});
        const json dump = json::parse(glyph::test::slurp(dir / "end.json"));
        EXPECT_EQ(dump["level"]["current"], 11) << "the play went on";
        EXPECT_EQ(dump["analytics"]["events"].size(), 4u);
        if (fs::exists(dir / "target")) {
            EXPECT_EQ(glyph::test::slurp(dir / "target"), "") << "written through the link";
        }
    }
}

} // namespace
