// `glyphmill --check-content` on damaged copies of the shipped tables: status 1 and one
// located line on stderr, never a crash.

#include "support/Program.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using glyph::test::slurp;
using glyph::test::spit;

TEST(CheckContent, ADamagedTableIsStatusOneAndOneLocatedLine) {
    const fs::path assets = fs::path(GLYPH_SOURCE_DIR) / "assets";
    const std::string level = slurp(assets / "Config/Dev Config - Level.csv");
    // A search with rfind from position 0 can match only there, so the assert proves the prefix
    // that the first case cuts off by its length.
    const std::string head = "Level,Name,Targets\n0,First Light,";
    ASSERT_EQ(level.rfind(head, 0), 0u);
    // With every line feed turned into a carriage return, the expected message has no row to point
    // at: level 0 counts as missing.
    std::string crOnly = level;
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');

    struct Case {
        const char* file;
        std::string text;
        const char* err;
    };
    const Case cases[] = {
        {"Dev Config - Level.csv",
         "Level,Name,Targets\n0,First Light\xFF," + level.substr(head.size()),
         "Config/Dev Config - Level:2: cell 1: \"First Light\\xff\" is not valid UTF-8\n"},
        {"Dev Config - Curve.csv", "Letter,Name,Becomes,Output\n1,I,C,2147483647\n",
         "Config/Dev Config - Curve:2: cell 3: letter 2147483647 has no picture\n"},
        {"Dev Config - Level.csv", crOnly, "Config/Dev Config - Level: level 0 is missing\n"},
    };
    for (const Case& c : cases) {
        const glyph::test::TempDir temp("check");
        const fs::path dir = temp.path();
        // Each case damages a fresh copy, so one fault never hides or adds to another.
        fs::copy(assets / "Config", dir / "Config", fs::copy_options::recursive);
        fs::copy(assets / "Letters", dir / "Letters", fs::copy_options::recursive);
        spit(dir / "Config" / c.file, c.text);
        const glyph::test::ProgramResult r =
            glyph::test::runProgram(dir, GLYPH_EXE, {"--check-content", dir.string()});
        EXPECT_EQ(r.status, 1) << c.err;
        // Comparing the whole text, not a part of it, also fails on any second line.
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
