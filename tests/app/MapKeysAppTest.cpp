// The map from the keyboard end to end: the real binary, headless, pans and zooms the map
// by scripted keys and reads the view back from the dump.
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

// The dump writes the view to the thousandth: a scale worked out from a dumped one is that
// much off, times the zoom.
constexpr double kDumped = 0.0005;

void expectView(const fs::path& file, double x, double y, double scale, double scaleSlack = 1e-5) {
    SCOPED_TRACE(file.filename().string());
    const json view = json::parse(glyph::test::slurp(file))["map"]["view"];
    ASSERT_TRUE(view.is_object());
    EXPECT_NEAR(view["position"][0].get<double>(), x, 0.05);
    EXPECT_NEAR(view["position"][1].get<double>(), y, 0.05);
    EXPECT_NEAR(view["scale"].get<double>(), scale, scaleSlack);
}

TEST(MapKeysApp, HeldKeysPanPlusZoomsZeroRestsAndADialogStopsThem) {
    const glyph::test::TempDir temp("map_keys_app");
    const fs::path dir = temp.path();
    // At half the reference size a pixel is two map units; 1000 pixels a second held for
    // 30 frames is 500 pixels, 1000 units. The level starts the view at its resting pose.
    glyph::test::spit(dir / "play.txt", "0.4 dump start.json\n"
                                        "0.5 keydown left\n"
                                        "1 keyup left\n"
                                        "1.5 keydown w\n"
                                        "1.6 keyup w\n"
                                        "1.7 dump panned.json\n"
                                        "2 key plus\n"
                                        "2.2 dump zoomed.json\n"
                                        "2.5 key 0\n"
                                        "2.7 dump rested.json\n"
                                        "3 tap name:BtnSetting\n"
                                        "3.5 keydown right\n"
                                        "3.6 key minus\n"
                                        "4 keyup right\n"
                                        "4.2 dump dialog.json\n");
    const glyph::test::ProgramResult r = glyph::test::runProgram(
        dir, GLYPH_EXE,
        {"--headless", "--size", "540x960", "--level", "3", "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json rest = json::parse(glyph::test::slurp(dir / "start.json"))["map"]["view"];
    const double x = rest["position"][0], y = rest["position"][1], s = rest["scale"];
    ASSERT_LE(s * 1.1, 3.0) << "the zoom below would stop at the clamp";
    expectView(dir / "panned.json", x + 1000, y - 200, s);
    // About the screen's centre, which is the map holder's anchor: the pan grows with it.
    expectView(dir / "zoomed.json", (x + 1000) * 1.1, (y - 200) * 1.1, s * 1.1,
               kDumped * 1.1 + kDumped);
    // 0 puts the view back where the level started it.
    expectView(dir / "rested.json", x, y, s);
    expectView(dir / "dialog.json", x, y, s);
    const json ui = json::parse(glyph::test::slurp(dir / "dialog.json"))["ui"];
    EXPECT_FALSE(ui["open"].empty()) << "the settings dialog did not open";
}

} // namespace
