// Starting over through the real binary, headless: a returning player five levels in opens
// the settings from the level list, says No to the reset question, then Yes (tapped twice):
// the record is a new player's, live and stored, the game is back on the home screen and
// the list shows only the first level open.
#include "support/Program.h"
#include "support/SavedRecord.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

TEST(ResetApp, NoKeepsTheProgressAndYesStartsOverOnHome) {
    const glyph::test::TempDir temp("reset_app");
    const fs::path dir = temp.path();
    ASSERT_TRUE(glyph::test::writeSavedRecord(dir / "data", {0, 1, 2, 3, 4}, 5));
    glyph::test::spit(dir / "play.txt", "0.5 tap name:BtnLevels\n"
                                        "1.5 tap name:BtnSettings\n"
                                        "2.1 tap name:BtnReset\n"
                                        "2.7 dump ask.json\n"
                                        "3 tap name:BtnNo\n"
                                        "3.6 dump no.json\n"
                                        "4 tap name:BtnReset\n"
                                        "4.6 tap name:BtnYes\n"
                                        "4.62 tap name:BtnYes\n"
                                        "5.5 dump reset.json\n"
                                        "6 tap name:BtnLevels\n"
                                        "7 dump list.json\n");
    const glyph::test::ProgramResult r = glyph::test::runProgram(
        dir, GLYPH_EXE,
        {"--headless", "--data-dir", (dir / "data").string(), "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("skipped"), std::string::npos) << r.err;
    auto dump = [&](const char* name) { return json::parse(glyph::test::slurp(dir / name)); };
    auto stored = [](const json& d) {
        return json::parse(d["store"]["UserData"].get<std::string>());
    };

    const json ask = dump("ask.json");
    EXPECT_EQ(ask["ui"]["currentUI"], "PopupUI");
    EXPECT_EQ(ask["ui"]["popup"]["title"], "Announce");
    EXPECT_EQ(ask["ui"]["popup"]["message"], "Reset all progress?");

    const json no = dump("no.json");
    EXPECT_EQ(no["ui"]["currentUI"], "PauseGameUI");
    EXPECT_EQ(no["userData"]["CurrentLevel"], 5);
    EXPECT_EQ(no["userData"]["levelCompleted"][4], 1);
    EXPECT_EQ(stored(no)["levelCompleted"][4], 1);

    const json reset = dump("reset.json");
    EXPECT_EQ(reset["ui"]["currentUI"], "HomeUI");
    EXPECT_EQ(reset["ui"]["open"], json::parse(R"(["HomeUI"])"));
    EXPECT_EQ(reset["level"]["playing"], false);
    for (const json& record : {reset["userData"], stored(reset)}) {
        SCOPED_TRACE(record.dump());
        EXPECT_EQ(record["levelCompleted"], json(std::vector<int>(28, 0)));
        EXPECT_EQ(record["CurrentLevel"], 0);
        EXPECT_EQ(record["isFirstPlay"], true);
    }

    const json levels = dump("list.json")["ui"]["levels"];
    ASSERT_EQ(levels.size(), 28u);
    for (int level = 0; level < 28; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(levels[level]["look"], level == 0 ? 1 : 0);
        EXPECT_EQ(levels[level]["done"], false);
    }

    // The text on disk is exactly a new player's.
    EXPECT_EQ(
        glyph::test::readSavedRecord(dir / "data"),
        R"({"IsSound":true,"IsMusic":true,"levelCompleted":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"CurrentLevel":0,"isFirstPlay":true,"BaseMapScale":1.5})");
}

} // namespace
