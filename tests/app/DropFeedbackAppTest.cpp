// What a drag shows and a drop says, end to end: the real binary, headless, aims a building
// at another, links, cuts, is refused and moves beside a port, reading each step back from
// the dump's `map.drop`, `map.caption` and `map.fading`.
#include "support/Program.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::vector<std::string> effectsBetween(const json& d, double from, double to) {
    std::vector<std::string> out;
    for (const json& s : d["sounds"]) {
        const double t = s["t"];
        if (s["kind"] == "effect" && t >= from && t < to) {
            out.push_back(s["clip"]);
        }
    }
    return out;
}

TEST(DropFeedbackApp, AimLinkCutRefuseAndMoveBesideAPort) {
    glyph::test::TempDir temp{"drop_app"};
    const fs::path dir = temp.path();
    // Every point lies in the level's resting view at the default size, between the title
    // and the controls over the toolbar.
    glyph::test::spit(
        dir / "play.txt",
        "0.5 drag tool:0 map:-50,0 0.5\n"
        "1.5 drag tool:1 map:-25,200 0.5\n"
        "2.5 drag tool:0 map:200,400 0.5\n"
        "# the first supply held over the curve\n"
        "3.5 down map:-50,0\n"
        "3.6 move map:-25,200\n"
        "4.2 dump aiming.json\n"
        "4.3 up\n"
        "# dropped there once more: the link is cut\n"
        "5 drag map:-50,0 map:-25,200 0.3\n"
        "5.4 dump cut.json\n"
        "# the second supply held over the first, which has no input\n"
        "6 down map:200,400\n"
        "6.1 move map:-50,0\n"
        "6.7 dump refusing.json\n"
        "6.8 up\n"
        "7 dump refused.json\n"
        "# held by its lower edge, let go with the finger well inside the curve's output port\n"
        "# (50 units square about -50,250)\n"
        "7.5 down map:200,360\n"
        "7.6 move map:-40,262\n"
        "8.2 dump onport.json\n"
        "8.3 up\n"
        "8.5 dump moved.json\n");
    const glyph::test::ProgramResult r = glyph::test::runProgram(
        dir, GLYPH_EXE, {"--headless", "--level", "4", "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("skipped"), std::string::npos) << r.err;
    const auto dump = [&](const char* name) { return json::parse(glyph::test::slurp(dir / name)); };

    // Drawing order by y: the first supply (0), the curve (1), the second supply (2), the
    // result (3).
    const json aiming = dump("aiming.json")["map"];
    ASSERT_EQ(aiming["buildings"].size(), 4u) << "a drop of the set-up missed the map: " << aiming;
    EXPECT_EQ(aiming["drop"]["kind"], "link");
    EXPECT_EQ(aiming["drop"]["target"], 1);
    EXPECT_EQ(aiming["drop"]["port"], 0);
    EXPECT_TRUE(aiming["links"].empty()) << "nothing is linked before the drop";

    const json cut = dump("cut.json");
    EXPECT_TRUE(cut["map"]["links"].empty());
    EXPECT_GT(cut["map"]["fading"], 0) << "the cut link is still seen going";
    EXPECT_EQ(cut["map"]["drop"], nullptr);
    EXPECT_EQ(effectsBetween(cut, 4.2, 4.5), std::vector<std::string>{"BuildingLink"});
    EXPECT_EQ(effectsBetween(cut, 5, 5.4), std::vector<std::string>{"LinkCut"});

    const json refusing = dump("refusing.json")["map"];
    EXPECT_EQ(refusing["drop"]["kind"], "refused");
    EXPECT_EQ(refusing["drop"]["refusal"], "no free input");
    EXPECT_EQ(refusing["drop"]["target"], 0);
    const json refused = dump("refused.json");
    EXPECT_EQ(refused["map"]["caption"]["text"], "No free input");
    EXPECT_EQ(refused["map"]["fading"], 0);
    EXPECT_EQ(effectsBetween(refused, 6.7, 7), std::vector<std::string>{"Error"});

    const json onPort = dump("onport.json")["map"];
    EXPECT_EQ(onPort["drop"]["kind"], "move");
    EXPECT_EQ(onPort["drop"]["onPort"], true);
    const json moved = dump("moved.json");
    // Beside the port, where the dragged copy stood: not on the curve.
    EXPECT_EQ(onPort["drop"]["at"], json::parse("[-50, 300]"));
    EXPECT_EQ(moved["map"]["buildings"][2]["position"], onPort["drop"]["at"]);
    EXPECT_EQ(moved["map"]["caption"]["text"], "Moved: drop it on the\nbuilding itself to link");
    EXPECT_EQ(effectsBetween(moved, 8.2, 8.5), std::vector<std::string>{"Object Set Down1"});
}

} // namespace
