// A bug report's notched phone through the real binary: `--safe-area` gives the screen the
// insets a phone would report, and the level's controls and toolbar stand clear of them.
#include "support/Program.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The rectangle of the node at `path` (names from the root) in the dump's nodes.
json rectAt(const json& nodes, const std::string& path) {
    const auto slash = path.find('/');
    const std::string name = path.substr(0, slash);
    for (const json& n : nodes) {
        if (n["name"] == name) {
            return slash == std::string::npos ? n.value("rect", json())
                                              : rectAt(n["children"], path.substr(slash + 1));
        }
    }
    return nullptr;
}

TEST(SafeAreaApp, TheLevelsControlsStandInsideTheInsetsGiven) {
    const glyph::test::TempDir temp("safe_area_app");
    const fs::path dir = temp.path();
    glyph::test::spit(dir / "play.txt", "1 dump d.json\n");
    // A notch on the left of a phone on its side, a gesture bar at its bottom.
    const glyph::test::ProgramResult r =
        glyph::test::runProgram(dir, GLYPH_EXE,
                                {"--headless", "--size", "2400x1080", "--safe-area", "150,0,40,60",
                                 "--level", "3", "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json nodes = json::parse(glyph::test::slurp(dir / "d.json"))["nodes"];
    for (const char* path : {"Canvas/GameplayUI/BtnLevel", "Canvas/GameplayUI/BtnSetting",
                             "Canvas/GameplayUI/BtnUndo", "Canvas/TutorialHints/BtnHelp"}) {
        SCOPED_TRACE(path);
        const json rect = rectAt(nodes, path);
        ASSERT_TRUE(rect.is_array());
        const double x = rect[0], y = rect[1], w = rect[2], h = rect[3];
        EXPECT_GE(x, 150);
        EXPECT_LE(x + w, 2400 - 40);
        EXPECT_GE(y, 60);
        EXPECT_LE(y + h, 1080);
    }
}

} // namespace
