// Par, best and stars end to end: the real binary wins level 10 in its fewest buildings, the
// dump shows the par, the count, the best and the three stars, the store keeps the best and
// the stars under their own keys beside an unchanged record, and the next run reads them back.
#include "support/LevelTenScript.h"
#include "support/Program.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

bool hasNode(const json& nodes, const std::string& name) {
    for (const json& n : nodes) {
        if (n["name"] == name || hasNode(n["children"], name)) {
            return true;
        }
    }
    return false;
}

int countNodes(const json& nodes, const std::string& name) {
    int n = 0;
    for (const json& node : nodes) {
        n += (node["name"] == name ? 1 : 0) + countNodes(node["children"], name);
    }
    return n;
}

TEST(ParApp, LevelTenWonAtParKeepsItsBestAcrossRuns) {
    const glyph::test::TempDir temp("par_app");
    const fs::path dir = temp.path();
    glyph::test::spit(dir / "play.txt", "0.5 dump start.json\n" +
                                            std::string(glyph::test::kWinLevelTen) +
                                            "16 dump won.json\n"
                                            "16.5 quit\n");
    const auto run = [&](const char* script) {
        return glyph::test::runProgram(dir, GLYPH_EXE,
                                       {"--headless", "--level", "10", "--data-dir",
                                        (dir / "data").string(), "--script", script});
    };
    const glyph::test::ProgramResult r = run("play.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dump = [&](const char* name) { return json::parse(glyph::test::slurp(dir / name)); };

    const json start = dump("start.json");
    EXPECT_EQ(start["level"]["par"], glyph::test::kLevelTenPar);
    EXPECT_EQ(start["level"]["placed"], 0);
    EXPECT_EQ(start["best"], json::object());

    const json won = dump("won.json");
    ASSERT_EQ(won["level"]["won"], true);
    EXPECT_EQ(won["level"]["placed"], glyph::test::kLevelTenPar);
    EXPECT_EQ(won["best"], json::parse(R"({"10": 6})"));
    EXPECT_EQ(won["store"]["Best"], R"({"10":6})");
    // The record's text keeps exactly its own members.
    const json record = json::parse(won["store"]["UserData"].get<std::string>());
    EXPECT_EQ(record.size(), 6u);
    EXPECT_FALSE(record.contains("Best"));
    EXPECT_TRUE(hasNode(won["nodes"], "WinParStar"));
    EXPECT_EQ(won["level"]["stars"], 3);
    EXPECT_EQ(countNodes(won["nodes"], "Gold"), 3) << "the banner's three stars in gold";
    EXPECT_EQ(won["level"]["hinted"], false);
    EXPECT_EQ(won["stars"], json::parse(R"({"10": 3})"));
    EXPECT_EQ(won["store"]["Stars"], R"({"10":3})");

    glyph::test::spit(dir / "again.txt", "0.5 dump again.json\n0.6 quit\n");
    const glyph::test::ProgramResult r2 = run("again.txt");
    ASSERT_EQ(r2.status, 0) << r2.err;
    EXPECT_EQ(dump("again.json")["best"], json::parse(R"({"10": 6})"));
    EXPECT_EQ(dump("again.json")["stars"], json::parse(R"({"10": 3})"));
}

} // namespace
