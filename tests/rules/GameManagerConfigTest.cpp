#include "MillFixture.h"
#include "rules/Config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyph;
using glyph::test::Mill;

using GameManagerConfig = Mill;

TEST_F(GameManagerConfig, CreationLoadsTheTablesAndAppendsTheLevelNames) {
    EXPECT_FALSE(gm->configError());
    EXPECT_EQ(*gm->CurveConfig.find(5), 11);
    EXPECT_EQ(*gm->Flip_Counter_Clockwise_Config.find(1), 5);
    EXPECT_EQ(*gm->Flip_Clockwise_Config.find(1), 7);
    EXPECT_EQ(*gm->Mirror_Vertical_Config.find(1), 9);
    EXPECT_EQ(*gm->Mirror_Horizontal_Config.find(1), 10);
    EXPECT_EQ(gm->MergeConfig.entry(0).first, 20);
    EXPECT_EQ(*gm->LevelConfig.find(1), (std::vector<int>{2, 3}));

    // The names are appended on every load and never emptied.
    const std::size_t before = Config::levelName.size();
    ASSERT_GE(before, 2u);
    gm->InitConfig();
    ASSERT_EQ(Config::levelName.size(), before + 2);
    EXPECT_EQ(Config::levelName[before], "One");
    EXPECT_EQ(Config::levelName[before + 1], "Two");
    EXPECT_EQ(gm->LevelConfig.size(), 2u); // the maps are replaced, not added to
    EXPECT_EQ(Config::totalLevel, 28);
}

// Loading again over the tables of the first load: the tables before the defect are
// replaced, the failing one keeps the lines before it, the ones after it are not touched.
TEST_F(GameManagerConfig, ADataErrorIsLoggedAndStopsTheLoadWhereItIs) {
    texts.add("Config/Dev Config - Curve.csv", "In,,,Out\n6,,,7\n");
    texts.add("Config/Dev Config - Flip clockwise.csv", "In,,,Out\n1,,,7\n3,,,8\n3,,,9\n");
    texts.add("Config/Dev Config - Merge.csv", "Out,,,Recipes\n30,,,1+1\n");
    texts.add("Config/Dev Config - Level.csv", "Level,Name,Targets\n0,Other,30\n");
    const std::size_t names = Config::levelName.size();
    world.log().clear();
    gm->InitConfig();
    ASSERT_TRUE(gm->configError());
    const std::string message =
        "Config/Dev Config - Flip clockwise:4: cell 0: key 3 is already in the table (line 3)";
    EXPECT_EQ(gm->configError()->message(), message);
    ASSERT_EQ(world.log().lines().size(), 1u);
    EXPECT_EQ(world.log().lines()[0].level, LogLevel::Error);
    EXPECT_EQ(world.log().lines()[0].text, message);
    EXPECT_EQ(gm->CurveConfig.size(), 1u); // replaced before the defect
    ASSERT_NE(gm->CurveConfig.find(6), nullptr);
    EXPECT_EQ(gm->Flip_Clockwise_Config.size(), 2u);          // up to the failing line
    ASSERT_NE(gm->Mirror_Horizontal_Config.find(1), nullptr); // not loaded: as before
    EXPECT_EQ(*gm->Mirror_Horizontal_Config.find(1), 10);
    EXPECT_EQ(gm->MergeConfig.size(), 5u);
    EXPECT_EQ(gm->LevelConfig.size(), 2u);
    EXPECT_EQ(Config::levelName.size(), names);

    // Fixed data loads cleanly again.
    test::putMillTables(texts);
    gm->InitConfig();
    EXPECT_FALSE(gm->configError());
    EXPECT_EQ(gm->MergeConfig.size(), 5u);
}

// A defect in the level table keeps the names of the lines before it.
TEST_F(GameManagerConfig, ALevelTableDefectKeepsTheNamesBeforeIt) {
    texts.add("Config/Dev Config - Level.csv", "Level,Name,Targets\n0,Kept,1\n1,Lost,x\n");
    const std::size_t names = Config::levelName.size();
    gm->InitConfig();
    ASSERT_TRUE(gm->configError());
    EXPECT_EQ(gm->configError()->message(),
              "Config/Dev Config - Level:3: cell 2: \"x\" is not a whole number");
    ASSERT_EQ(Config::levelName.size(), names + 1);
    EXPECT_EQ(Config::levelName.back(), "Kept");
    EXPECT_EQ(gm->LevelConfig.size(), 1u);
}

TEST_F(GameManagerConfig, WithoutTextResourcesTheFirstTableIsMissing) {
    world.services().text = nullptr;
    gm->InitConfig();
    ASSERT_TRUE(gm->configError());
    EXPECT_EQ(gm->configError()->message(),
              "Config/Dev Config - Flip counter clockwise: no such text resource");
}

TEST_F(GameManagerConfig, LoadBasicConfigReadsUnderConfig) {
    texts.add("Config/Extra.csv", "a,b,c,d\n4,,,40\n");
    const BasicTable t = gm->LoadBasicConfig("Extra");
    EXPECT_EQ(*t.find(4), 40);
    EXPECT_FALSE(gm->configError());
    EXPECT_TRUE(gm->LoadBasicConfig("Nothing").empty());
    EXPECT_EQ(gm->configError()->message(), "Config/Nothing: no such text resource");
}
