// A level end to end: the real binary, headless, starts level 10 ("Turn and Bend": a merge
// turned and bent whole) with --level, builds its cheapest line by dragging from the toolbar and
// dropping buildings on one another, wins, goes on with the banner's next control and pauses.
#include "support/LevelTenScript.h"
#include "support/Program.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

TEST(LevelApp, LevelTenIsWonRecordedAndTheNextLevelStarts) {
    const glyph::test::TempDir temp("level_app");
    const fs::path dir = temp.path();
    glyph::test::spit(dir / "play.txt", "0.5 dump start.json\n" +
                                            std::string(glyph::test::kWinLevelTen) +
                                            "13 dump won.json\n"
                                            "15 tap name:BtnNext\n"
                                            "16 pause\n"
                                            "16.5 dump next.json\n");
    const glyph::test::ProgramResult r =
        glyph::test::runProgram(dir, GLYPH_EXE,
                                {"--headless", "--level", "10", "--data-dir",
                                 (dir / "data").string(), "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto dump = [&](const char* name) { return json::parse(glyph::test::slurp(dir / name)); };

    const json start = dump("start.json");
    EXPECT_EQ(start["level"]["current"], 10);
    EXPECT_EQ(start["level"]["playing"], true);
    EXPECT_EQ(start["level"]["won"], false);
    ASSERT_EQ(start["level"]["results"].size(), 1u);
    const json& buildings = start["map"]["buildings"];
    EXPECT_EQ(buildings[start["level"]["results"][0].get<int>()]["position"],
              json::parse("[0, 475]"));

    const json won = dump("won.json");
    EXPECT_EQ(won["level"]["won"], true);
    EXPECT_EQ(won["map"]["links"].size(), static_cast<std::size_t>(glyph::test::kLevelTenPar));
    // Saved at the win, before any pause.
    const json stored = json::parse(won["store"]["UserData"].get<std::string>());
    EXPECT_EQ(stored["levelCompleted"][10], 1);
    EXPECT_EQ(stored["isFirstPlay"], false);

    const json next = dump("next.json");
    const json record = json::parse(next["store"]["UserData"].get<std::string>());
    EXPECT_EQ(record["levelCompleted"][10], 1);
    EXPECT_EQ(r.err.find("skipped"), std::string::npos) << r.err;
    EXPECT_EQ(next["level"]["current"], 11);
    EXPECT_EQ(next["level"]["playing"], true);
    EXPECT_EQ(next["level"]["won"], false);
    EXPECT_EQ(record["CurrentLevel"], 11);
    // A fresh map: only the next level's own result buildings.
    EXPECT_EQ(next["map"]["buildings"].size(), next["level"]["results"].size());
    EXPECT_FALSE(next["level"]["results"].empty());
}

} // namespace
