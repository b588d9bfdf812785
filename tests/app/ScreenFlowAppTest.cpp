// The screens under hurried hands, through the real binary: double taps, taps and back keys
// during fades, locked levels and settings opened from every screen. Each script ends
// with the screen manager where the screens' rules put it and at most one level running.
#include "support/Program.h"
#include "support/SavedRecord.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct FlowCase {
    const char* name;
    const char* script; // starts on the home screen (levels 0 and 1 won, level 2 next)
    const char* currentUI;
    const char* open; // JSON array of the open dialogs
    bool playing;
    int level = 2; // the level running, when one is
};

void PrintTo(const FlowCase& c, std::ostream* os) {
    *os << c.name;
}

// Play starts level 2; the list opens on page 1 (levels 4 to 11, locked for this record).
const FlowCase kCases[] = {
    {"DoubleTapOnPlay", "0.5 tap name:BtnPlay\n0.52 tap name:BtnPlay\n", nullptr, "[]", true},
    {"TapDuringTheHomeFadeIn", "0.05 tap name:BtnLevels\n", "HomeUI", R"(["HomeUI"])", false},
    {"BackDuringTheListFadeIn", "0.5 tap name:BtnLevels\n0.55 key back\n", "HomeUI",
     R"(["HomeUI"])", false},
    {"LockedLevel", "0.5 tap name:BtnLevels\n1 tap name:Level5\n", "LevelUI",
     R"(["HomeUI", "LevelUI"])", false},
    {"DoubleTapOnALevel", "0.5 tap name:BtnLevels\n1 tap name:Level2\n1.02 tap name:Level2\n",
     nullptr, "[]", true},
    {"TwoLevelsTappedInARow", "0.5 tap name:BtnLevels\n1 tap name:Level1\n1.02 tap name:Level2\n",
     nullptr, "[]", true, 1},
    {"SettingsFromHome", "0.5 tap name:BtnSettings\n1 key back\n", "HomeUI", R"(["HomeUI"])",
     false},
    {"SettingsFromTheList", "0.5 tap name:BtnLevels\n1 tap name:BtnSettings\n1.5 key back\n",
     "LevelUI", R"(["HomeUI", "LevelUI"])", false},
    {"SettingsInPlay", "0.5 tap name:BtnPlay\n1.5 tap name:BtnSetting\n2 key back\n", nullptr, "[]",
     true},
    {"SettingsHomeInPlay", "0.5 tap name:BtnPlay\n1.5 tap name:BtnSetting\n2 tap name:BtnHome\n",
     "HomeUI", R"(["HomeUI"])", false},
    {"SettingsTwiceAtOnce", "0.5 tap name:BtnSettings\n0.52 tap name:BtnSettings\n1 key back\n",
     "HomeUI", R"(["HomeUI"])", false},
    {"QuitQuestionDismissedTwice", "0.5 key back\n1 key back\n1.02 key back\n", "HomeUI",
     R"(["HomeUI"])", false},
    {"QuitQuestionAskedAgain", "0.5 key back\n1 key back\n2 key back\n", "PopupUI",
     R"(["HomeUI", "PopupUI"])", false},
    {"YesDuringTheFadeOutOfNo",
     "0.5 key back\n1 tap name:BtnNo\n1.02 tap name:BtnYes\n1.04 key back\n", "HomeUI",
     R"(["HomeUI"])", false},
    {"BackInPlayOpensSettings", "0.5 tap name:BtnPlay\n1.5 key back\n", "PauseGameUI",
     R"(["PauseGameUI"])", true},
    {"BackInPlayTwiceClosesSettings", "0.5 tap name:BtnPlay\n1.5 key back\n2 key back\n", nullptr,
     "[]", true},
    {"BackInPlayThenHome", "0.5 tap name:BtnPlay\n1.5 key back\n2 tap name:BtnHome\n", "HomeUI",
     R"(["HomeUI"])", false},
    {"BackOverTheTutorialHelp", "0.5 tap name:BtnPlay\n1.5 tap name:BtnHelp\n2 key back\n", nullptr,
     R"(["TutorialUI"])", true},
    {"ListDuringPlayThenBack", "0.5 tap name:BtnPlay\n1.5 tap name:BtnLevel\n2 key back\n",
     "HomeUI", R"(["HomeUI"])", false},
};

class ScreenFlowApp : public ::testing::TestWithParam<FlowCase> {};

TEST_P(ScreenFlowApp, EndsWhereTheScreensSay) {
    const FlowCase& c = GetParam();
    const glyph::test::TempDir temp("flow_app_" + std::string(c.name));
    const fs::path dir = temp.path();
    ASSERT_TRUE(glyph::test::writeSavedRecord(dir / "data", {0, 1}, 2));
    glyph::test::spit(dir / "play.txt", std::string(c.script) + "3 dump end.json\n");
    const glyph::test::ProgramResult r = glyph::test::runProgram(
        dir, GLYPH_EXE,
        {"--headless", "--data-dir", (dir / "data").string(), "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(dir / "end.json")) << "the game quit on its own\n" << r.err;
    const json end = json::parse(glyph::test::slurp(dir / "end.json"));
    EXPECT_EQ(end["ui"]["currentUI"], c.currentUI ? json(c.currentUI) : json(nullptr));
    EXPECT_EQ(end["ui"]["open"], json::parse(c.open));
    EXPECT_EQ(end["level"]["playing"], c.playing);
    if (c.playing) {
        EXPECT_EQ(end["level"]["current"], c.level);
        // The tutorial level as it starts, nothing left over from another: its result
        // buildings and pre-placed supplies (level 1 has two, level 2 one) and its guides.
        const std::size_t supplies = c.level == 1 ? 2 : 1;
        EXPECT_EQ(end["map"]["buildings"].size(), end["level"]["results"].size() + supplies);
        EXPECT_EQ(end["map"]["guides"].size(), c.level == 1 ? 2u : 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Hurried, ScreenFlowApp, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
