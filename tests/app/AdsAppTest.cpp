// The ads end to end: the real binary, headless, on level 3 ("Looking Glass", one result):
// the hint first shows a rewarded ad and is given on its answer, which wins the level; the
// banner's next control then asks for an interstitial. Under --ads fail and off nothing is
// shown and the hint comes at once.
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

struct AdsRun {
    const char* mode;
    std::vector<std::string> shown; // formats, in order
    bool initialized;
};

void PrintTo(const AdsRun& c, std::ostream* os) {
    *os << c.mode;
}

class AdsApp : public ::testing::TestWithParam<AdsRun> {};

TEST_P(AdsApp, HintPriceAndInterstitialBetweenLevels) {
    const glyph::test::TempDir temp("ads_app_" + std::string(GetParam().mode));
    const fs::path dir = temp.path();
    glyph::test::spit(dir / "play.txt", "1.5 tap @Canvas/GameplayUI/BtnHint\n"
                                        "2 dump hint.json\n"
                                        "7 tap @Canvas/HouseAds/FullScreen/Card/BtnClose\n"
                                        "8 dump answered.json\n"
                                        "9 tap @Canvas/Win/Win_shadow_bottom/BtnNext\n"
                                        "10 dump next.json\n");
    const glyph::test::ProgramResult r = glyph::test::runProgram(
        dir, GLYPH_EXE,
        {"--headless", "--level", "3", "--ads", GetParam().mode, "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto dump = [&](const char* name) { return json::parse(glyph::test::slurp(dir / name)); };
    const bool filled = GetParam().shown.size() == 2;

    const json hint = dump("hint.json");
    EXPECT_EQ(hint["ads"]["initialized"], GetParam().initialized);
    EXPECT_EQ(hint["level"]["won"], !filled) << "the hint waits only for a shown ad";

    const json answered = dump("answered.json");
    EXPECT_EQ(answered["level"]["won"], true);

    const json next = dump("next.json");
    std::vector<std::string> shown;
    for (const json& ad : next["ads"]["shown"]) {
        shown.push_back(ad["format"]);
    }
    EXPECT_EQ(shown, GetParam().shown);
    if (filled) {
        // shown at 9 s, dumped a second later
        EXPECT_NEAR(next["ads"]["interstitial"]["countdown"].get<double>(), 118.0, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Ads, AdsApp,
                         ::testing::Values(AdsRun{"fill", {"rewarded", "interstitial"}, true},
                                           AdsRun{"fail", {}, true}, AdsRun{"off", {}, false}),
                         [](const auto& info) { return std::string(info.param.mode); });

} // namespace
