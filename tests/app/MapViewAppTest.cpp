// The map view end to end: the real binary, headless, pans the map with a drag on its
// backdrop and reads the view back from the dump.
#include "support/Program.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

TEST(MapViewApp, ADragOnTheBareMapPansItAndOneOnAToolbarBuildingDoesNot) {
    const glyph::test::TempDir temp("map_view_app");
    const fs::path dir = temp.path();
    const std::vector<std::string> args{"--headless", "--size",   "540x960", "--level",
                                        "3",          "--script", "play.txt"};
    // The level's resting view, to find bare map on it: below the result row, inside the
    // room its par keeps there.
    glyph::test::spit(dir / "play.txt", "0.4 dump start.json\n");
    ASSERT_EQ(glyph::test::runProgram(dir, GLYPH_EXE, args).status, 0);
    const json rest = json::parse(glyph::test::slurp(dir / "start.json"))["map"]["view"];
    const double s = rest["scale"];
    // At half the reference size a pixel is two map units; the map holder is anchored at
    // the screen's centre.
    const double bareX = 270 + 0.5 * (rest["position"][0].get<double>() + 0 * s);
    const double bareY = 480 + 0.5 * (rest["position"][1].get<double>() + 250 * s);
    const auto at = [](double x, double y) {
        return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
    };
    glyph::test::spit(dir / "play.txt", "0.4 dump start.json\n"
                                        "0.5 drag " +
                                            at(bareX, bareY) + " " + at(bareX + 50, bareY + 30) +
                                            " 0.5\n"
                                            "1.5 dump panned.json\n"
                                            "2 drag tool:1 " +
                                            at(bareX + 50, bareY + 30) +
                                            " 0.5\n"
                                            "3 dump tool.json\n");
    const glyph::test::ProgramResult r = glyph::test::runProgram(dir, GLYPH_EXE, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const json moved = {rest["position"][0].get<double>() + 100,
                        rest["position"][1].get<double>() + 60};
    const json panned = json::parse(glyph::test::slurp(dir / "panned.json"))["map"]["view"];
    EXPECT_EQ(panned["position"], moved);
    EXPECT_EQ(panned["scale"], rest["scale"]);
    const json tool = json::parse(glyph::test::slurp(dir / "tool.json"))["map"];
    EXPECT_EQ(tool["view"]["position"], moved);
    // Level 3's result building and the one the toolbar drag placed: it moved no map.
    EXPECT_EQ(tool["buildings"].size(), 1u + 1u) << "the toolbar drag placed no building";
}

} // namespace
