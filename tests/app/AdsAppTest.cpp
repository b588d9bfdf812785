// The ads end to end: the real binary, headless, on level 3 ("Looking Glass", one result):
// the hint first asks whether to watch a rewarded ad, shows it on the yes and is given on its
// answer, which wins the level; the banner's next control then asks for an interstitial, for
// a returning player only. "Play on" closes each ad. Under --ads fail and off nothing is
// shown, nothing is asked and the hint comes at once.
#include "support/Program.h"
#include "support/SavedRecord.h"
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

struct AdsRun {
    const char* name;
    const char* mode;
    bool returning; // a stored record with the fifth level won: the player is not new
    std::vector<std::string> shown; // formats, in order
    bool initialized;
};

void PrintTo(const AdsRun& c, std::ostream* os) {
    *os << c.name;
}

bool hasNode(const json& nodes, const std::string& name) {
    for (const json& n : nodes) {
        if (n["name"] == name || hasNode(n["children"], name)) {
            return true;
        }
    }
    return false;
}

class AdsApp : public ::testing::TestWithParam<AdsRun> {};

TEST_P(AdsApp, HintQuestionPriceAndInterstitialBetweenLevels) {
    const AdsRun& c = GetParam();
    const glyph::test::TempDir temp("ads_app_" + std::string(c.name));
    const fs::path dir = temp.path();
    if (c.returning) {
        ASSERT_TRUE(glyph::test::writeSavedRecord(dir / "data", {0, 1, 2, 3, 4}, 3));
    }
    const bool filled = std::string(c.mode) == "fill";
    // The recipe card's "Complete it" is the hint: with an ad ready it asks first; "Play on" closes
    // each full-screen ad.
    std::string script = "1.5 tap @Canvas/GameplayUI/BtnHint\n"
                         "1.8 tap @Canvas/RecipeCard/Fit/Panel/BtnComplete\n"
                         "2 dump ask.json\n";
    if (filled) {
        script += "2.5 tap @Canvas/PopupUI/Fit/Panel/BtnYes\n";
    }
    script += "3.5 dump hint.json\n"
              "9 tap @Canvas/HouseAds/FullScreen/Card/BtnPlayOn\n"
              "10 dump answered.json\n"
              "10.5 tap @Canvas/Win/Win_shadow_bottom/BtnNext\n"
              "11 dump next.json\n"
              "11.5 tap @Canvas/HouseAds/FullScreen/Card/BtnPlayOn\n"
              "12 dump closed.json\n";
    glyph::test::spit(dir / "play.txt", script);
    const glyph::test::ProgramResult r =
        glyph::test::runProgram(dir, GLYPH_EXE,
                                {"--headless", "--level", "3", "--ads", c.mode, "--data-dir",
                                 (dir / "data").string(), "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto dump = [&](const char* name) { return json::parse(glyph::test::slurp(dir / name)); };

    const json ask = dump("ask.json");
    EXPECT_EQ(ask["ads"]["initialized"], c.initialized);
    EXPECT_EQ(ask["ads"]["shown"], json::array()) << "no ad before the player's yes";
    if (filled) {
        EXPECT_EQ(ask["ui"]["popup"]["message"], "Watch an ad to complete\nthis letter?");
        EXPECT_EQ(ask["level"]["won"], false);
    } else {
        EXPECT_FALSE(ask["ui"].contains("popup")) << "no question without an ad to show";
        EXPECT_EQ(ask["level"]["won"], true) << "the hint comes at once";
    }
    const json hint = dump("hint.json");
    EXPECT_EQ(hint["level"]["won"], !filled) << "the hint waits only for a shown ad";
    EXPECT_EQ(hasNode(hint["nodes"], "FullScreen"), filled);
    EXPECT_FALSE(hasNode(hint["nodes"], "BtnPlayOn")) << "offered with the close button only";

    const json answered = dump("answered.json");
    EXPECT_EQ(answered["level"]["won"], true);
    EXPECT_FALSE(hasNode(answered["nodes"], "FullScreen")) << "Play on closed the rewarded ad";
    EXPECT_EQ(answered["level"]["stars"], 1) << "a hinted win";
    EXPECT_EQ(answered["stars"], json::object());

    const json next = dump("next.json");
    std::vector<std::string> shown;
    for (const json& ad : next["ads"]["shown"]) {
        shown.push_back(ad["format"]);
    }
    EXPECT_EQ(shown, c.shown);
    const bool interstitial = !shown.empty() && shown.back() == "interstitial";
    EXPECT_EQ(hasNode(next["nodes"], "FullScreen"), interstitial);
    if (interstitial) {
        // shown at 10.5 s, dumped half a second later
        EXPECT_NEAR(next["ads"]["interstitial"]["countdown"].get<double>(), 118.5, 0.05);
    }
    EXPECT_FALSE(hasNode(dump("closed.json")["nodes"], "FullScreen"))
        << "Play on closed the interstitial";
}

INSTANTIATE_TEST_SUITE_P(
    Ads, AdsApp,
    ::testing::Values(AdsRun{"FillReturning", "fill", true, {"rewarded", "interstitial"}, true},
                      // The player's very first run, nothing won: no interstitial.
                      AdsRun{"FillNewPlayer", "fill", false, {"rewarded"}, true},
                      AdsRun{"FailReturning", "fail", true, {}, true},
                      AdsRun{"OffReturning", "off", true, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
