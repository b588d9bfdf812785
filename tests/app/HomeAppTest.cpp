// A returning player through the real binary, headless: a data folder whose record has the
// first four levels won opens on the home screen; the level list shows every level open
// and the first four ticked; a level button starts its level.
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

TEST(HomeApp, AReturningPlayerPicksALevelFromTheList) {
    const glyph::test::TempDir temp("home_app");
    const fs::path dir = temp.path();
    ASSERT_TRUE(glyph::test::writeSavedRecord(dir / "data", {0, 1, 2, 3}, 4));
    glyph::test::spit(dir / "play.txt", "0.5 dump home.json\n"
                                        "1 tap name:BtnLevels\n"
                                        "2 dump list.json\n"
                                        "2.5 tap name:Level5\n"
                                        "2.52 tap name:Level5\n"
                                        "3.5 dump played.json\n");
    const glyph::test::ProgramResult r = glyph::test::runProgram(
        dir, GLYPH_EXE,
        {"--headless", "--data-dir", (dir / "data").string(), "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto dump = [&](const char* name) { return json::parse(glyph::test::slurp(dir / name)); };

    const json home = dump("home.json");
    EXPECT_EQ(home["ui"]["currentUI"], "HomeUI");
    EXPECT_EQ(home["ui"]["open"], json::parse(R"(["HomeUI"])"));
    EXPECT_EQ(home["ui"]["levels"], json::array()); // not made before the list opens
    EXPECT_EQ(home["ui"]["page"], nullptr);
    EXPECT_EQ(home["level"]["playing"], false);

    const json list = dump("list.json");
    EXPECT_EQ(list["ui"]["currentUI"], "LevelUI");
    EXPECT_EQ(list["ui"]["page"], 1);
    const json& levels = list["ui"]["levels"];
    ASSERT_EQ(levels.size(), 28u);
    for (int level = 0; level < 28; ++level) {
        SCOPED_TRACE(level);
        const int look = level < 12 ? 1 : level < 20 ? 2 : 3;
        EXPECT_EQ(levels[level]["look"], look);
        EXPECT_EQ(levels[level]["done"], level < 4);
    }

    const json played = dump("played.json");
    EXPECT_EQ(played["ui"]["currentUI"], nullptr);
    EXPECT_EQ(played["ui"]["open"], json::array());
    EXPECT_EQ(played["level"]["current"], 5);
    EXPECT_EQ(played["level"]["playing"], true);
    EXPECT_EQ(played["userData"]["CurrentLevel"], 5);
}

} // namespace
