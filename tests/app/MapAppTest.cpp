// The map end to end: the real binary, headless, builds a small line from the toolbar and
// reads it back from the dump.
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

// Plays a script of drags and taps against level 4 and compares the map at chosen moments through
// the dumps the script asks for. Each step builds on the map the one before left, so the order and
// times of the script lines matter: a dump comes after the drag before it has ended. Buildings are
// named by their index in drawing order, which shifts when one is added or deleted. In "looks", 0
// is a free port and 1 a linked one; "out" is null for a building without an output, and "ins" is
// empty for one without inputs.
class MapApp : public ::testing::Test {
protected:
    // Throws if the file is not valid JSON, which fails the test. The result is returned by value,
    // so callers keep a copy of its "map" part; a reference into it would dangle after the
    // statement.
    json dump(const std::string& name) { return json::parse(glyph::test::slurp(dir / name)); }
    glyph::test::TempDir temp{"map_app"};
    fs::path dir = temp.path();
};

TEST_F(MapApp, DragFromTheToolbarLinkClickAndDelete) {
    // The map points lie in the level's resting view, clear of the controls.
    glyph::test::spit(dir / "play.txt", "# a supply and a flip from the toolbar\n"
                                        "0.5 drag tool:0 map:-50,50 0.5\n"
                                        "1.5 drag tool:2 map:-75,250 0.5\n"
                                        "2.5 dump placed.json\n"
                                        "# the supply dropped on the flip links them\n"
                                        "3 drag map:-50,50 map:-75,250 0.5\n"
                                        "4 dump linked.json\n"
                                        "# a click turns the flip clockwise\n"
                                        "4.5 tap map:-75,250\n"
                                        "5 dump clicked.json\n"
                                        "# the flip dropped on the toolbar is deleted\n"
                                        "5.5 drag map:-75,250 tool:1 0.5\n"
                                        "7 dump deleted.json\n");
    glyph::test::ProgramResult r = glyph::test::runProgram(
        dir, GLYPH_EXE, {"--headless", "--level", "4", "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A script step that cannot be carried out is logged as skipped without changing the exit
    // status, so status 0 alone does not show that every step took place.
    EXPECT_EQ(r.err.find("skipped"), std::string::npos) << r.err;

    // Level 4 (past the tutorials, where buildings can be deleted) has one result
    // building; in drawing order (by y) it comes last.
    const json placed = dump("placed.json")["map"];
    // Guards the indexes below: supply at y 50, flip at y 250, then the result.
    ASSERT_EQ(placed["buildings"].size(), 3u);
    EXPECT_EQ(placed["buildings"][0]["kind"], "BuildingSupply");
    EXPECT_EQ(placed["buildings"][0]["position"], json::parse("[-50, 50]"));
    EXPECT_EQ(placed["buildings"][1]["kind"], "BuildingFlip");
    EXPECT_EQ(placed["buildings"][1]["position"], json::parse("[-75, 250]"));
    // Recorded before the click so that the later false shows a change.
    EXPECT_EQ(placed["buildings"][1]["state"], true);
    EXPECT_EQ(placed["buildings"][2]["kind"], "BuildingResult");
    EXPECT_TRUE(placed["links"].empty());
    EXPECT_GT(placed["puffs"], 0); // the unlinked supply drops its letter
    const json freeOut = json::parse(R"({"out": 0, "ins": []})");
    EXPECT_EQ(placed["buildings"][0]["looks"], freeOut);
    EXPECT_EQ(placed["buildings"][1]["looks"], json::parse(R"({"out": 0, "ins": [0]})"));
    EXPECT_EQ(placed["buildings"][2]["looks"], json::parse(R"({"out": null, "ins": [0]})"));

    const json linked = dump("linked.json")["map"];
    ASSERT_EQ(linked["links"].size(), 1u);
    const json& link = linked["links"][0];
    EXPECT_EQ(link["from"], 0);
    EXPECT_EQ(link["to"], 1);
    EXPECT_EQ(link["port"], 0);
    // Stops the test here if there is no segment, since the next lines read the first one.
    ASSERT_FALSE(link["segments"].empty());
    // The supply's output (-50, 100) is cell (-1, 2): the first segment sits on it.
    EXPECT_EQ(link["segments"][0][0], -1);
    EXPECT_EQ(link["segments"][0][1], 2);
    EXPECT_EQ(link["segments"][0][2], 0);
    EXPECT_EQ(linked["buildings"][0]["position"], json::parse("[-50, 50]")); // not moved
    EXPECT_EQ(linked["buildings"][0]["looks"], json::parse(R"({"out": 1, "ins": []})"));
    // Only the flip's input is taken; its output stays free, as nothing follows it.
    EXPECT_EQ(linked["buildings"][1]["looks"], json::parse(R"({"out": 0, "ins": [1]})"));

    const json clicked = dump("clicked.json")["map"];
    EXPECT_EQ(clicked["buildings"][1]["state"], false);
    // Turning the flip keeps its link.
    EXPECT_EQ(clicked["links"].size(), 1u);

    const json deleted = dump("deleted.json")["map"];
    // Three buildings less the flip. The supply keeps index 0, because what was removed came after
    // it.
    ASSERT_EQ(deleted["buildings"].size(), 2u);
    EXPECT_EQ(deleted["buildings"][0]["kind"], "BuildingSupply");
    EXPECT_TRUE(deleted["links"].empty());
    EXPECT_EQ(deleted["buildings"][0]["looks"], freeOut) << "its link went with the flip";
}

// A linked supply deleted goes back to the pool; the next supply from the toolbar is the
// same object, and shows a free output port once placed.
TEST_F(MapApp, ABuildingUsedAgainShowsFreePorts) {
    glyph::test::spit(dir / "again.txt", "0.5 drag tool:0 map:-50,50 0.5\n"
                                         "1.5 drag tool:2 map:-75,250 0.5\n"
                                         "2.5 drag map:-50,50 map:-75,250 0.5\n"
                                         "3.5 dump linked.json\n"
                                         "# the linked supply dropped on the toolbar is deleted\n"
                                         "4 drag map:-50,50 tool:1 0.5\n"
                                         "5 dump deleted.json\n"
                                         "5.5 drag tool:0 map:50,50 0.5\n"
                                         "6.5 dump again.json\n");
    glyph::test::ProgramResult r = glyph::test::runProgram(
        dir, GLYPH_EXE, {"--headless", "--level", "4", "--script", "again.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("skipped"), std::string::npos) << r.err;

    const json linked = dump("linked.json")["map"];
    ASSERT_EQ(linked["links"].size(), 1u);
    // The output has to show as linked here; otherwise a look left over from the first use could
    // not be told from a fresh one at the end.
    EXPECT_EQ(linked["buildings"][0]["looks"], json::parse(R"({"out": 1, "ins": []})"));
    const json deleted = dump("deleted.json")["map"];
    ASSERT_EQ(deleted["buildings"].size(), 2u);
    // With the supply gone the flip moves up to index 0, and its input is free again.
    EXPECT_EQ(deleted["buildings"][0]["kind"], "BuildingFlip");
    EXPECT_EQ(deleted["buildings"][0]["looks"], json::parse(R"({"out": 0, "ins": [0]})"));

    const json again = dump("again.json")["map"];
    ASSERT_EQ(again["buildings"].size(), 3u);
    // Found by kind, not by index, so the check does not rest on the drawing order. The pointer
    // leads into again, which outlives it.
    const json* supply = nullptr;
    for (const json& b : again["buildings"]) {
        supply = b["kind"] == "BuildingSupply" ? &b : supply;
    }
    ASSERT_NE(supply, nullptr);
    EXPECT_EQ((*supply)["position"], json::parse("[50, 50]"));
    // A look carried over from the deleted supply would give "out" as 1 here.
    EXPECT_EQ((*supply)["looks"], json::parse(R"({"out": 0, "ins": []})"));
}

} // namespace
