// Every level won through the real binary: glyph_playscript turns the solver's cheapest
// solution into a script that builds it through the toolbar, and a fresh game, headless,
// plays it from `--level N`. The win must show in the dump and in the saved record, and
// the map at the win must be tidy: no two buildings overlap, no link runs under a
// building or shares a cell with another link, and everything is on the screen.
#include "support/Program.h"
#include "support/SavedRecord.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kLevels = 28;
constexpr float kScreenH = 1920;
constexpr float kPortReach = 25; // a port picture reaches half a cell past its edge
constexpr float kGrid = 50;

struct Rect {
    float x, y, w, h;
};

Rect rectOf(const json& b) {
    return {b["position"][0].get<float>(), b["position"][1].get<float>(), b["size"][0].get<float>(),
            b["size"][1].get<float>()};
}

// What is wrong with the map's layout at the win, or "" when it is tidy.
// Screen pixels, origin bottom left.
struct Area {
    float x0, y0, x1, y1;
};

// What the level's controls cover at the win, as the scene laid them out: the toolbar,
// each control of the level's screen that is showing (the top row, the hint, restart,
// undo and redo, the toolbar's tab) and the tutorial's help button, from the dump's nodes.
std::vector<Area> controlsOf(const json& dump) {
    std::vector<Area> out;
    const auto add = [&out](const json& node) {
        if (node.contains("rect")) {
            const json& r = node["rect"];
            const float x = r[0].get<float>(), y = r[1].get<float>();
            out.push_back({x, y, x + r[2].get<float>(), y + r[3].get<float>()});
        }
    };
    for (const json& root : dump["nodes"]) {
        if (root["name"] != "Canvas") {
            continue;
        }
        for (const json& n : root["children"]) {
            if (n["name"] == "ItemUI") {
                add(n);
            } else if (n["name"] == "GameplayUI" || n["name"] == "TutorialHints") {
                for (const json& control : n["children"]) {
                    if (n["name"] == "GameplayUI" || control["name"] == "BtnHelp") {
                        add(control);
                    }
                }
            }
        }
    }
    return out;
}

// Whether `a` lies on a screen `width` wide and clear of every control.
bool inView(const Area& a, float width, const std::vector<Area>& controls) {
    if (a.x0 < 0 || a.x1 > width || a.y0 < 0 || a.y1 > kScreenH) {
        return false;
    }
    // A view fitted flush against a control may touch it to a rounding.
    constexpr float kTouch = 0.5f;
    for (const Area& c : controls) {
        if (a.x0 + kTouch < c.x1 && c.x0 + kTouch < a.x1 && a.y0 + kTouch < c.y1 &&
            c.y0 + kTouch < a.y1) {
            return false;
        }
    }
    return true;
}

// What is wrong with the map's layout at the win on a screen `width` wide, or "" when
// it is tidy.
// The tutorials' own buildings and links are the lessons' layout: only the buildings are
// checked there (`links` false).
std::string untidy(const json& dump, float width, bool links) {
    const json& map = dump["map"];
    const json& buildings = map["buildings"];
    std::vector<Rect> rects;
    for (const json& b : buildings) {
        rects.push_back(rectOf(b));
    }
    for (std::size_t a = 0; a < rects.size(); ++a) {
        for (std::size_t b = a + 1; b < rects.size(); ++b) {
            if (std::fabs(rects[a].x - rects[b].x) * 2 < rects[a].w + rects[b].w &&
                std::fabs(rects[a].y - rects[b].y) * 2 < rects[a].h + rects[b].h) {
                return "buildings " + std::to_string(a) + " and " + std::to_string(b) + " overlap";
            }
        }
    }
    const float scale = map["view"]["scale"].get<float>();
    const float ox = width / 2 + map["view"]["position"][0].get<float>();
    const float oy = kScreenH / 2 + map["view"]["position"][1].get<float>();
    const std::vector<Area> controls = controlsOf(dump);
    const auto onScreen = [&](float x, float y, float w, float h) {
        return inView({ox + scale * (x - w / 2), oy + scale * (y - h / 2), ox + scale * (x + w / 2),
                       oy + scale * (y + h / 2)},
                      width, controls);
    };
    for (std::size_t a = 0; a < rects.size(); ++a) {
        const Rect& r = rects[a];
        // Ports reach half a cell past the edges they sit on: inputs below, the output above.
        const float below = buildings[a]["ins"].empty() ? 0 : kPortReach;
        const float above = buildings[a]["out"].is_null() ? 0 : kPortReach;
        if (!onScreen(r.x, r.y + (above - below) / 2, r.w, r.h + above + below)) {
            return "building " + std::to_string(a) + " is off the screen: " + buildings[a].dump();
        }
    }
    std::map<std::pair<int, int>, int> used; // cell -> link
    int linkIndex = -1;
    for (const json& link : links ? map["links"] : json::array()) {
        ++linkIndex;
        const std::size_t from = link["from"].get<std::size_t>();
        bool first = true;
        for (const json& s : link["segments"]) {
            const int i = s[0].get<int>();
            const int j = s[1].get<int>();
            // A straight route draws its last cell twice: only another link's cell counts.
            const auto [it, fresh] = used.insert({{i, j}, linkIndex});
            if (!fresh && it->second != linkIndex) {
                return "two links share cell " + std::to_string(i) + "," + std::to_string(j);
            }
            for (std::size_t a = 0; a < rects.size(); ++a) {
                const Rect& r = rects[a];
                const bool under =
                    std::fabs(i * kGrid - r.x) * 2 <= r.w && std::fabs(j * kGrid - r.y) * 2 <= r.h;
                if (under && !(first && a == from)) {
                    return "link " + link.dump() + " runs under building " + std::to_string(a);
                }
            }
            if (!onScreen(i * kGrid, j * kGrid, kGrid, kGrid)) {
                return "link " + link.dump() + " runs off the screen";
            }
            first = false;
        }
    }
    return "";
}

// The script with a line that dumps the game to `file` just before its last press.
std::string withBuiltDump(const std::string& script, const std::string& file) {
    std::vector<std::string> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::size_t last = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(" down ") != std::string::npos) {
            last = i;
        }
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == last) {
            char at[32];
            std::snprintf(at, sizeof at, "%.2f", std::stod(lines[i]) - 0.01);
            out += std::string(at) + " dump " + file + "\n";
        }
        out += lines[i] + "\n";
    }
    return out;
}

class AllLevels : public ::testing::TestWithParam<int> {};

TEST_P(AllLevels, TheCheapestSolutionBuiltThroughTheToolbarWinsTidilyAndIsSaved) {
    const int level = GetParam();
    const glyph::test::TempDir temp("all_levels_" + std::to_string(level));
    const fs::path dir = temp.path();
    const glyph::test::ProgramResult tool = glyph::test::runProgram(
        dir, GLYPH_PLAYSCRIPT, {GLYPH_SOURCE_DIR "/assets", std::to_string(level)});
    ASSERT_EQ(tool.status, 0) << tool.err;
    ASSERT_TRUE(tool.err.empty()) << tool.err;
    // The map as the player built it is dumped too, the frame before the last press: the
    // win then moves the view to frame the machine between the banner's bars.
    glyph::test::spit(dir / "play.txt", withBuiltDump(tool.out, "built.json"));
    // "# screen 1080x1920" on the second line: the screen the layout is made for.
    const std::size_t at = tool.out.find("\n# screen ");
    ASSERT_NE(at, std::string::npos) << tool.out;
    const std::string size = tool.out.substr(at + 10, tool.out.find('\n', at + 1) - at - 10);
    const float width = std::stof(size);
    ASSERT_EQ(size, std::to_string(static_cast<int>(width)) + "x1920");

    const glyph::test::ProgramResult run = glyph::test::runProgram(
        dir, GLYPH_EXE,
        {"--headless", "--size", size, "--level", std::to_string(level), "--data-dir",
         (dir / "data").string(), "--script", "play.txt", "--dump", "end.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("skipped"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;

    const json dump = json::parse(glyph::test::slurp(dir / "end.json"));
    const json built = json::parse(glyph::test::slurp(dir / "built.json"));
    json asBuilt = dump; // the whole machine, seen through the view it was built in
    asBuilt["map"]["view"] = built["map"]["view"];
    EXPECT_EQ(dump["level"]["current"], level);
    EXPECT_EQ(dump["level"]["won"], true) << dump["level"].dump() << "\n" << tool.out;
    // The solver's count, placed through the toolbar (on a guided level, what its lesson
    // leaves to the player): the level's par, three stars.
    EXPECT_EQ(dump["level"]["placed"], dump["level"]["par"]);
    EXPECT_EQ(dump["level"]["stars"], 3);
    EXPECT_EQ(untidy(asBuilt, width, level >= 3), "") << tool.out;

    const json saved = json::parse(glyph::test::readSavedRecord(dir / "data", "null"));
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["levelCompleted"][level], 1);
    for (int other = 0; other < kLevels; ++other) {
        if (other != level) {
            EXPECT_EQ(saved["levelCompleted"][other], 0) << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Level, AllLevels, ::testing::Range(0, kLevels));

// The tool's own command line: a refusal is one line and status 2, content it cannot
// read is one line and status 1; nothing on stdout either way.
TEST(PlayScriptTool, RefusesBadInputWithOneLine) {
    const glyph::test::TempDir temp("all_levels_bad");
    const fs::path dir = temp.path();
    const std::string assets = GLYPH_SOURCE_DIR "/assets";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string line;
    };
    const Case cases[] = {
        {{},
         2,
         "usage: glyph_playscript <assets dir> <level> | --date YYYY-MM-DD [<screenshot file>]"},
        {{assets, "--date"},
         2,
         "usage: glyph_playscript <assets dir> <level> | --date YYYY-MM-DD [<screenshot file>]"},
        {{assets, "--date", "2027-02-29"},
         2,
         "glyph_playscript: bad --date \"2027-02-29\" (expected a real date YYYY-MM-DD from "
         "2000-01-01 to 2200-12-31)"},
        {{assets, "--date", "2201-01-01"},
         2,
         "glyph_playscript: bad --date \"2201-01-01\" (expected a real date YYYY-MM-DD from "
         "2000-01-01 to 2200-12-31)"},
        {{(dir / "none").string(), "--date", "2027-01-02"}, 1, ""},
        {{assets, "x"},
         2,
         "glyph_playscript: bad level \"x\" (expected a level index, digits only)"},
        {{assets, "-1"},
         2,
         "glyph_playscript: bad level \"-1\" (expected a level index, digits only)"},
        {{assets, "3 "},
         2,
         "glyph_playscript: bad level \"3 \" (expected a level index, digits only)"},
        {{assets, "99999999999"},
         2,
         "glyph_playscript: bad level \"99999999999\" (expected a level index, digits only)"},
        {{assets, "28"}, 2, "glyph_playscript: bad level \"28\" (expected a level index, 0 to 27)"},
        {{assets, std::string("1\x01", 2)},
         2,
         "glyph_playscript: bad level \"1\\x01\" (expected a level index, digits only)"},
        {{assets, "3", "two words.png"},
         2,
         "glyph_playscript: bad screenshot file \"two words.png\" (expected one word, no spaces "
         "or #)"},
        {{(dir / "none").string(), "3"}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const glyph::test::ProgramResult r = glyph::test::runProgram(dir, GLYPH_PLAYSCRIPT, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.out.empty()) << r.out;
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        if (!c.line.empty()) {
            EXPECT_EQ(r.err, c.line + "\n");
        } else {
            EXPECT_EQ(r.err.rfind("glyph_playscript: ", 0), 0u) << r.err;
        }
    }
}

} // namespace
