// The language end to end: the real binary, headless. The settings' language button moves
// the texts on to the next language at once and the choice outlives the run; --lang shows
// another language for one run without touching the choice.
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

TEST(LanguageApp, TheSettingsChoiceIsShownAtOnceAndKeptTheFlagIsNot) {
    const glyph::test::TempDir temp("language_app");
    const fs::path dir = temp.path();
    const std::string data = (dir / "data").string();
    const auto run = [&](std::vector<std::string> extra, const std::string& script) {
        glyph::test::spit(dir / "play.txt", script);
        std::vector<std::string> args{"--headless", "--level",  "5",       "--data-dir",
                                      data,         "--script", "play.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        const glyph::test::ProgramResult r = glyph::test::runProgram(dir, GLYPH_EXE, args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("Texts:"), std::string::npos) << r.err;
    };
    const auto dump = [&](const char* name) { return json::parse(glyph::test::slurp(dir / name)); };

    run({}, "2 tap name:BtnSetting\n"
            "2.6 dump english.json\n"
            "3 tap name:BtnLanguage\n"
            "3.1 dump german.json\n");
    const json english = dump("english.json");
    EXPECT_EQ(english["texts"]["language"], "en"); // no system language headless
    EXPECT_EQ(english["ui"]["settings"]["language"], "English");
    EXPECT_EQ(english["ui"]["settings"]["version"].get<std::string>().rfind("ver ", 0), 0u);
    const json german = dump("german.json");
    EXPECT_EQ(german["texts"]["language"], "de");
    EXPECT_EQ(german["ui"]["settings"]["language"], "Deutsch");
    EXPECT_EQ(german["ui"]["settings"]["version"].get<std::string>().rfind("Version ", 0), 0u);

    // The next run starts in the choice; a flag shows another language and stores nothing.
    run({}, "1 dump next.json\n");
    EXPECT_EQ(dump("next.json")["texts"]["language"], "de");
    run({"--lang", "fr"}, "1 dump flag.json\n");
    EXPECT_EQ(dump("flag.json")["texts"]["language"], "fr");
    run({}, "1 dump after.json\n");
    EXPECT_EQ(dump("after.json")["texts"]["language"], "de");
}

} // namespace
