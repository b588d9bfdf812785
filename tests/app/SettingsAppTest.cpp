// The settings dialog end to end: the real binary, headless, in a level: the settings
// button opens it, the music switch turns the music off, close leaves play running with
// nobody holding the back key.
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

// One scripted run leaves five dumps, and the checks compare them in script order: before the
// dialog, open, just after the music tap, once the music has stopped, and after closing.
TEST(SettingsApp, MusicSwitchedOffInSettingsDuringALevel) {
    const glyph::test::TempDir temp("settings_app");
    const fs::path dir = temp.path();
    // Dumps meant to see a settled screen come 0.6 s after their tap; fading.json comes only 0.05
    // s after the tap at 3, so it must land while the volume is still falling.
    glyph::test::spit(dir / "play.txt", "1.5 dump before.json\n"
                                        "2 tap name:BtnSetting\n"
                                        "2.6 dump open.json\n"
                                        "3 tap name:BtnMusic\n"
                                        "3.05 dump fading.json\n"
                                        "3.6 dump off.json\n"
                                        "4 tap name:BtnClose\n"
                                        "4.6 dump closed.json\n");
    const glyph::test::ProgramResult r =
        glyph::test::runProgram(dir, GLYPH_EXE,
                                {"--headless", "--level", "5", "--data-dir",
                                 (dir / "data").string(), "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto dump = [&](const char* name) { return json::parse(glyph::test::slurp(dir / name)); };

    const json before = dump("before.json");
    EXPECT_FALSE(before["ui"].contains("settings"));
    EXPECT_EQ(before["music"]["playing"], true);
    // The near-full level is the baseline for the fading check; a quiet start would make a later
    // drop prove little.
    const float volume = before["music"]["volume"].get<float>();
    EXPECT_GT(volume, 0.9f);

    const json open = dump("open.json");
    EXPECT_EQ(open["ui"]["currentUI"], "PauseGameUI");
    // The dump is const, and indexing a const json object with a missing key is undefined, so this
    // has to stop the test before the lines below read the section.
    ASSERT_TRUE(open["ui"].contains("settings")) << open["ui"].dump();
    EXPECT_EQ(open["ui"]["settings"]["sound"], 1);
    EXPECT_EQ(open["ui"]["settings"]["music"], 1);
    // rfind with position 0 can match only at the start, so 0 means the text begins with "ver "
    // whatever follows.
    EXPECT_EQ(open["ui"]["settings"]["version"].get<std::string>().rfind("ver ", 0), 0u);
    EXPECT_EQ(open["level"]["playing"], true); // the level runs on under the dialog

    const json fading = dump("fading.json");
    EXPECT_LT(fading["music"]["volume"].get<float>(), volume);
    // The switch already reads off while the music is still fading, so it does not wait for the
    // fade to end.
    EXPECT_EQ(fading["ui"]["settings"]["music"], 0);

    const json off = dump("off.json");
    EXPECT_EQ(off["music"]["playing"], false);
    EXPECT_EQ(off["userData"]["IsMusic"], false);
    // The sound setting is separate and must survive the music tap.
    EXPECT_EQ(off["userData"]["IsSound"], true);

    const json closed = dump("closed.json");
    EXPECT_TRUE(closed["ui"]["currentUI"].is_null());
    EXPECT_FALSE(closed["ui"].contains("settings"));
    EXPECT_EQ(closed["level"]["playing"], true);
    EXPECT_EQ(closed["userData"]["IsMusic"], false);
}

} // namespace
