// The scene built on small tables: the letter pictures follow the shipped letter list.
#include "scene/Scene.h"
#include "flow/GameManager.h"
#include "platform/core/World.h"
#include "platform/services/MemoryTextResources.h"
#include "platform/services/Services.h"

#include "SmallTables.h"

#include <gtest/gtest.h>

#include <string>

using namespace glyph;

namespace {

class SceneOnSmallTables : public ::testing::Test {
protected:
    SceneOnSmallTables() {
        test::putSmallTables(texts);
        world.log().setSink(nullptr);
        world.services().text = &texts;
    }

    MemoryTextResources texts;
    World world;
};

// A picture per shipped letter, however few of them the tables use: the list, not the
// largest ID in a table, sizes it.
TEST_F(SceneOnSmallTables, OnePicturePerShippedLetter) {
    SceneContext context{world};
    ASSERT_EQ(buildScene(context), std::nullopt);
    Node* node = world.find("GameManager");
    ASSERT_NE(node, nullptr);
    const GameManager* gm = node->getComponent<GameManager>();
    ASSERT_EQ(gm->CharIcon.size(), 12u);
    EXPECT_EQ(gm->CharIcon[0], "Letters/letter_0");
    EXPECT_EQ(gm->CharIcon[11], "Letters/letter_11");
}

// A letter beyond the shipped pictures keeps the game from starting, at once.
TEST_F(SceneOnSmallTables, ALetterWithoutAPictureIsTheStartError) {
    texts.add("Config/Dev Config - Curve.csv", "h\n1,,,2\n2,,,2147483647\n");
    SceneContext context{world};
    EXPECT_EQ(buildScene(context),
              "Config/Dev Config - Curve:3: cell 3: letter 2147483647 has no picture");
    EXPECT_TRUE(world.find("GameManager")->getComponent<GameManager>()->CharIcon.empty());
}

} // namespace
