// Undo and redo end to end: the real binary, headless, places and links buildings by
// scripted drags, takes them back with Ctrl+Z and the undo control and brings them again
// with Ctrl+Y and the redo control, and the map read back from the dump is each time the
// one of the moment it went back or forward to.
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

json dumped(const fs::path& file) {
    return json::parse(glyph::test::slurp(file));
}

// The map without what runs on it: tokens and puffs start again after a restore.
json mapOf(const json& dump) {
    json map = dump["map"];
    map.erase("puffs");
    for (json& link : map["links"]) {
        link.erase("tokens");
    }
    return map;
}

TEST(UndoApp, KeysAndControlsTakeStepsBackAndBringThemAgain) {
    const glyph::test::TempDir temp("undo_app");
    const fs::path dir = temp.path();
    glyph::test::spit(dir / "play.txt", "0.5 drag tool:0 map:-150,250 0.5\n"
                                        "1.5 dump one.json\n"
                                        "2 drag tool:2 map:0,50 0.5\n"
                                        "3 dump two.json\n"
                                        "3.5 drag map:-150,250 map:0,50 0.6\n"
                                        "4.5 dump linked.json\n"
                                        "5 key ctrl+z\n"
                                        "5.2 dump undone.json\n"
                                        "5.5 tap name:BtnUndo\n"
                                        "5.7 dump undone2.json\n"
                                        "6 key ctrl+y\n"
                                        "6.2 dump redone.json\n"
                                        "6.5 tap name:BtnRedo\n"
                                        "6.7 dump redone2.json\n"
                                        "7 key ctrl+shift+z\n"
                                        "7.2 dump end.json\n");
    const glyph::test::ProgramResult r = glyph::test::runProgram(
        dir, GLYPH_EXE, {"--headless", "--level", "5", "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;

    const json one = dumped(dir / "one.json");
    const json two = dumped(dir / "two.json");
    const json linked = dumped(dir / "linked.json");
    ASSERT_EQ(mapOf(two)["buildings"].size(), mapOf(one)["buildings"].size() + 1);
    ASSERT_EQ(mapOf(linked)["links"].size(), mapOf(two)["links"].size() + 1);
    EXPECT_EQ(linked["history"], (json{{"undo", 3}, {"redo", 0}}));

    EXPECT_EQ(mapOf(dumped(dir / "undone.json")), mapOf(two));
    EXPECT_EQ(mapOf(dumped(dir / "undone2.json")), mapOf(one));
    EXPECT_EQ(dumped(dir / "undone2.json")["history"], (json{{"undo", 1}, {"redo", 2}}));
    EXPECT_EQ(mapOf(dumped(dir / "redone.json")), mapOf(two));
    EXPECT_EQ(mapOf(dumped(dir / "redone2.json")), mapOf(linked));
    // Nothing left to redo: Ctrl+Shift+Z does nothing.
    const json end = dumped(dir / "end.json");
    EXPECT_EQ(mapOf(end), mapOf(linked));
    EXPECT_EQ(end["history"], (json{{"undo", 3}, {"redo", 0}}));

    // Putting steps back sets down nothing and links nothing that is heard.
    int restores = 0;
    for (const json& s : end["sounds"]) {
        const double t = s["t"].get<double>();
        if (t < 5 || s["kind"] != "effect") {
            continue;
        }
        EXPECT_NE(s["clip"], "Object Set Down1") << t;
        EXPECT_NE(s["clip"], "BuildingLink") << t;
        restores += s["clip"] == "ButtonClick";
    }
    // Four restores, and the two controls' own clicks.
    EXPECT_EQ(restores, 6);
    for (const json& line : end["log"]) {
        EXPECT_NE(line["level"], "error") << line["text"];
    }
}

} // namespace
