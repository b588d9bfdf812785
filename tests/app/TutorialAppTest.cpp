// The tutorials end to end: a first launch (a fresh data folder) of the real binary,
// headless, plays levels 0, 1 and 2 through their guided steps with scripted drags, goes
// on with the banner's next control each time and reaches level 3 with 0 to 2 won. A
// second run on the same folder opens on the home screen and quits, saved, through the
// quit question.
#include "support/Program.h"
#include "support/SavedRecord.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

TEST(TutorialApp, AFirstLaunchPlaysTheTutorialsAndTheNextRunOpensOnHome) {
    const glyph::test::TempDir temp("tutorial_app");
    const fs::path dir = temp.path();
    // Each toolbar drop lands anywhere; the step puts the building on its guide's place.
    // A link: a building dragged onto the result; the win comes when its letter has arrived,
    // and the banner's next control is up once the win's payoff has run.
    glyph::test::spit(dir / "play.txt", "0.5 dump l0.json\n"
                                        "1 drag tool:0 map:300,200 0.4\n"
                                        "2 dump l0b.json\n"
                                        "2.5 drag map:0,-50 map:0,475 0.4\n"
                                        "7.5 dump l0won.json\n"
                                        "8 tap name:BtnNext\n"
                                        "8.5 dump ad.json\n"
                                        "10 dump l1.json\n"
                                        "10.5 drag tool:2 map:-400,500 0.4\n"
                                        "11.5 dump l1b.json\n"
                                        "12 drag tool:4 map:400,600 0.4\n"
                                        "13 dump l1c.json\n"
                                        "13.5 drag map:0,300 map:0,475 0.4\n"
                                        "18.5 dump l1won.json\n"
                                        "19 tap name:BtnNext\n"
                                        "21 dump l2.json\n"
                                        "21.5 drag tool:1 map:-400,400 0.4\n"
                                        "22.5 dump l2b.json\n"
                                        "23 drag map:25,200 map:0,475 0.4\n"
                                        "28 dump l2won.json\n"
                                        "28.5 tap name:BtnNext\n"
                                        "30.5 dump l3.json\n");
    // The house ads as a new player meets them: no interstitial between the tutorials.
    const glyph::test::ProgramResult r = glyph::test::runProgram(
        dir, GLYPH_EXE,
        {"--headless", "--data-dir", (dir / "data").string(), "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("skipped"), std::string::npos) << r.err;
    auto dump = [&](const char* name) { return json::parse(glyph::test::slurp(dir / name)); };
    auto positions = [](const json& d) {
        json out = json::array();
        for (const json& b : d["map"]["buildings"]) {
            out.push_back({b["kind"], b["position"]});
        }
        return out;
    };

    const json l0 = dump("l0.json");
    EXPECT_EQ(l0["level"]["current"], 0);
    EXPECT_EQ(l0["ui"]["tutorial"], json::parse(R"({"step": 0, "hints": ["Tutorial_1_0",
                                                    "Tutorial_1_1"]})"));
    ASSERT_EQ(l0["map"]["guides"].size(), 1u);
    EXPECT_EQ(l0["map"]["guides"][0]["position"], json::parse("[0, -50]"));
    const json l0b = dump("l0b.json");
    EXPECT_EQ(l0b["ui"]["tutorial"], json::parse(R"({"step": 1, "hints": ["Tutorial_1_2"]})"));
    EXPECT_EQ(l0b["map"]["guides"].size(), 0u);
    EXPECT_EQ(l0b["map"]["links"].size(), 0u);
    EXPECT_EQ(positions(l0b)[0], json::parse(R"(["BuildingSupply", [0, -50]])"));
    const json ad = dump("ad.json");
    EXPECT_TRUE(ad["ads"]["initialized"]);
    EXPECT_EQ(ad["ads"]["shown"], json::array()) << "a new player sees no interstitial";
    const json l0won = dump("l0won.json");
    EXPECT_EQ(l0won["level"]["won"], true);
    // Each lesson built as it asks is at par: the count and the par leave out the supplies
    // the lesson places itself.
    for (const auto& [name, placed] :
         {std::pair{"l0won.json", 1}, {"l1won.json", 2}, {"l2won.json", 1}}) {
        const json won = dump(name)["level"];
        EXPECT_EQ(won["placed"], placed) << name;
        EXPECT_EQ(won["par"], placed) << name;
        EXPECT_EQ(won["stars"], 3) << name;
    }
    EXPECT_EQ(l0won["ui"]["tutorial"], json::parse(R"({"step": -1, "hints": []})"));

    const json l1 = dump("l1.json");
    EXPECT_EQ(l1["level"]["current"], 1);
    EXPECT_EQ(l1["level"]["tutorialStep"], 0);
    EXPECT_EQ(l1["map"]["guides"].size(), 2u);
    const json l1b = dump("l1b.json");
    EXPECT_EQ(l1b["level"]["tutorialStep"], 1);
    EXPECT_EQ(l1b["ui"]["tutorial"]["hints"], json::parse(R"(["Tutorial_2_2", "Tutorial_2_3"])"));
    const json l1c = dump("l1c.json");
    EXPECT_EQ(l1c["level"]["tutorialStep"], -1);
    EXPECT_EQ(l1c["map"]["links"].size(), 3u);
    const json l1won = dump("l1won.json");
    EXPECT_EQ(l1won["level"]["won"], true);

    const json l2 = dump("l2.json");
    EXPECT_EQ(l2["level"]["current"], 2);
    EXPECT_EQ(l2["ui"]["tutorial"]["hints"], json::parse(R"(["Tutorial_3_0", "Tutorial_3_1"])"));
    const json l2b = dump("l2b.json");
    EXPECT_EQ(l2b["level"]["tutorialStep"], -1);
    EXPECT_EQ(l2b["map"]["links"].size(), 1u);
    const json l2won = dump("l2won.json");
    EXPECT_EQ(l2won["level"]["won"], true);

    const json l3 = dump("l3.json");
    EXPECT_EQ(l3["level"]["current"], 3);
    EXPECT_EQ(l3["level"]["playing"], true);
    EXPECT_EQ(l3["level"]["tutorialStep"], -1);
    EXPECT_EQ(l3["map"]["guides"].size(), 0u);
    const json record = json::parse(l3["store"]["UserData"].get<std::string>());
    for (int level = 0; level < 3; ++level) {
        EXPECT_EQ(record["levelCompleted"][level], 1) << level;
    }
    EXPECT_EQ(record["levelCompleted"][3], 0);

    // The same data folder again: a returning player lands on the home screen, finds the
    // first levels open in the list, turns the effects off and quits through the question.
    glyph::test::spit(dir / "again.txt", "0.5 dump home.json\n"
                                         "1 tap name:BtnLevels\n"
                                         "2 dump list.json\n"
                                         "2.5 key back\n"
                                         "3 tap name:BtnSettings\n"
                                         "3.6 tap name:BtnSound\n"
                                         "4 tap name:BtnClose\n"
                                         "4.6 key back\n"
                                         "5.3 dump ask.json\n"
                                         "5.5 tap name:BtnYes\n"
                                         "10 dump late.json\n");
    const glyph::test::ProgramResult again = glyph::test::runProgram(
        dir, GLYPH_EXE,
        {"--headless", "--data-dir", (dir / "data").string(), "--script", "again.txt"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("skipped"), std::string::npos) << again.err;
    const json home = dump("home.json");
    EXPECT_EQ(home["ui"]["currentUI"], "HomeUI");
    EXPECT_EQ(home["level"]["playing"], false);
    const json levels = dump("list.json")["ui"]["levels"];
    ASSERT_EQ(levels.size(), 28u);
    for (int level = 0; level < 28; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(levels[level]["look"], level < 4 ? 1 : 0);
        EXPECT_EQ(levels[level]["done"], level < 3);
    }
    const json ask = dump("ask.json");
    EXPECT_EQ(ask["ui"]["popup"]["title"], "Announce");
    EXPECT_EQ(ask["ui"]["popup"]["message"], "Do you want to Quit game?");
    EXPECT_EQ(ask["userData"]["IsSound"], false);
    // Turned off but not saved yet: the switch writes nothing by itself.
    EXPECT_EQ(json::parse(ask["store"]["UserData"].get<std::string>())["IsSound"], true);
    EXPECT_FALSE(fs::exists(dir / "late.json")) << "Yes did not quit the game";
    const json saved = json::parse(glyph::test::readSavedRecord(dir / "data", "null"));
    EXPECT_EQ(saved["IsSound"], false);
    EXPECT_EQ(saved["levelCompleted"][2], 1);
}

} // namespace
