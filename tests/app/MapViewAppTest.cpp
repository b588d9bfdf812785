// The map view end to end: the real binary, headless, pans the map with a drag on its
// backdrop and reads the view back from the dump.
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

TEST(MapViewApp, ADragOnTheBareMapPansItAndOneOnAToolbarBuildingDoesNot) {
    const glyph::test::TempDir temp("map_view_app");
    const fs::path dir = temp.path();
    // At half the reference size a pixel is two map units.
    glyph::test::spit(dir / "play.txt", "0.4 dump start.json\n"
                                        "0.5 drag 270,600 320,630 0.5\n"
                                        "1.5 dump panned.json\n"
                                        "2 drag tool:1 320,600 0.5\n"
                                        "3 dump tool.json\n");
    const glyph::test::ProgramResult r = glyph::test::runProgram(
        dir, GLYPH_EXE,
        {"--headless", "--size", "540x960", "--level", "3", "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json rest = json::parse(glyph::test::slurp(dir / "start.json"))["map"]["view"];
    const json moved = {rest["position"][0].get<double>() + 100,
                        rest["position"][1].get<double>() + 60};
    const json panned = json::parse(glyph::test::slurp(dir / "panned.json"))["map"]["view"];
    EXPECT_EQ(panned["position"], moved);
    EXPECT_EQ(panned["scale"], rest["scale"]);
    const json tool = json::parse(glyph::test::slurp(dir / "tool.json"))["map"];
    EXPECT_EQ(tool["view"]["position"], moved);
    // Level 3's result building only: the toolbar drag placed nothing.
    EXPECT_EQ(tool["buildings"].size(), 1u + 1u) << "the toolbar drag placed a building instead";
}

} // namespace
