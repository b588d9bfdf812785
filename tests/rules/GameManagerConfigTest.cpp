#include "MillFixture.h"
#include "rules/tables/Config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyph;
using glyph::test::Mill;

using GameManagerConfig = Mill;

TEST_F(GameManagerConfig, CreationLoadsTheTablesAndTheLevelNames) {
    EXPECT_FALSE(gm->configError());
    EXPECT_EQ(*gm->ruleTables().CurveConfig.find(5), 11);
    EXPECT_EQ(*gm->ruleTables().Flip_Counter_Clockwise_Config.find(1), 5);
    EXPECT_EQ(*gm->ruleTables().Flip_Clockwise_Config.find(1), 7);
    EXPECT_EQ(*gm->ruleTables().Mirror_Vertical_Config.find(1), 9);
    EXPECT_EQ(*gm->ruleTables().Mirror_Horizontal_Config.find(1), 10);
    EXPECT_EQ(gm->ruleTables().MergeConfig.entry(0).first, 20);
    EXPECT_EQ(*gm->ruleTables().LevelConfig.find(1), (std::vector<int>{2, 3}));
    EXPECT_EQ(gm->ruleTables().letterCount, 40);
    ASSERT_EQ(gm->ruleTables().levelName.size(), static_cast<std::size_t>(Config::totalLevel));
    EXPECT_EQ(gm->ruleTables().levelName[0], "One");
    EXPECT_EQ(gm->ruleTables().levelName[27], "Level 27");
}

// The names belong to the loaded game: loading again, or a second game in the same process,
// sees one name per level, never the names of an earlier load as well.
TEST_F(GameManagerConfig, EveryLoadHasOneNamePerLevel) {
    gm->InitConfig();
    gm->InitConfig();
    EXPECT_EQ(gm->ruleTables().levelName.size(), 28u);
    EXPECT_EQ(gm->ruleTables().LevelConfig.size(), 28u);

    World other;
    other.log().setSink(nullptr);
    other.services().text = &texts;
    auto* second = other.createNode("GameManager")->addComponent<GameManager>();
    EXPECT_EQ(second->ruleTables().levelName.size(), 28u);
    EXPECT_EQ(gm->ruleTables().levelName.size(), 28u);
}

// Loading again replaces the whole value: the tables before the defect are the new ones,
// the failing one keeps the lines before it, the ones after it are empty.
TEST_F(GameManagerConfig, ADataErrorIsLoggedAndStopsTheLoadWhereItIs) {
    texts.add("Config/Dev Config - Curve.csv", "In,,,Out\n6,,,7\n");
    texts.add("Config/Dev Config - Flip clockwise.csv", "In,,,Out\n1,,,7\n3,,,8\n3,,,9\n");
    world.log().clear();
    gm->InitConfig();
    ASSERT_TRUE(gm->configError());
    const std::string message =
        "Config/Dev Config - Flip clockwise:4: cell 0: key 3 is already in the table (line 3)";
    EXPECT_EQ(gm->configError()->message(), message);
    ASSERT_EQ(world.log().lines().size(), 1u);
    EXPECT_EQ(world.log().lines()[0].level, LogLevel::Error);
    EXPECT_EQ(world.log().lines()[0].text, message);
    EXPECT_EQ(gm->ruleTables().CurveConfig.size(), 1u); // replaced before the defect
    ASSERT_NE(gm->ruleTables().CurveConfig.find(6), nullptr);
    EXPECT_EQ(gm->ruleTables().Flip_Clockwise_Config.size(), 2u); // up to the failing line
    EXPECT_TRUE(gm->ruleTables().Mirror_Horizontal_Config.empty());
    EXPECT_TRUE(gm->ruleTables().MergeConfig.empty());
    EXPECT_TRUE(gm->ruleTables().LevelConfig.empty());
    EXPECT_TRUE(gm->ruleTables().levelName.empty());

    // Fixed data loads cleanly again.
    test::putMillTables(texts);
    gm->InitConfig();
    EXPECT_FALSE(gm->configError());
    EXPECT_EQ(gm->ruleTables().MergeConfig.size(), 5u);
    EXPECT_EQ(gm->ruleTables().levelName.size(), 28u);
}

// A defect in the level table keeps the names of the lines before it.
TEST_F(GameManagerConfig, ALevelTableDefectKeepsTheNamesBeforeIt) {
    texts.add("Config/Dev Config - Level.csv", "Level,Name,Targets\n0,Kept,1\n1,Lost,x\n");
    gm->InitConfig();
    ASSERT_TRUE(gm->configError());
    EXPECT_EQ(gm->configError()->message(),
              "Config/Dev Config - Level:3: cell 2: \"x\" is not a whole number");
    EXPECT_EQ(gm->ruleTables().levelName, std::vector<std::string>{"Kept"});
    EXPECT_EQ(gm->ruleTables().LevelConfig.size(), 1u);
}

TEST_F(GameManagerConfig, WithoutTextResourcesTheLetterListIsMissing) {
    world.services().text = nullptr;
    gm->InitConfig();
    ASSERT_TRUE(gm->configError());
    EXPECT_EQ(gm->configError()->message(), "Letters/Letters: no such text resource");
}

TEST_F(GameManagerConfig, LoadBasicConfigReadsUnderConfig) {
    texts.add("Config/Extra.csv", "a,b,c,d\n4,,,39\n");
    const BasicTable t = gm->LoadBasicConfig("Extra");
    EXPECT_EQ(*t.find(4), 39);
    EXPECT_FALSE(gm->configError());
    EXPECT_TRUE(gm->LoadBasicConfig("Nothing").empty());
    EXPECT_EQ(gm->configError()->message(), "Config/Nothing: no such text resource");
    // Its letters are checked against the loaded letter list too.
    texts.add("Config/Extra.csv", "a,b,c,d\n4,,,40\n");
    EXPECT_TRUE(gm->LoadBasicConfig("Extra").empty());
    EXPECT_EQ(gm->configError()->message(), "Config/Extra:2: cell 3: letter 40 has no picture");
}
