// The scene's player record: created before the game manager, dumped as `userData`.
#include "platform/core/World.h"
#include "platform/headless/HeadlessHooks.h"
#include "platform/services/MemoryTextResources.h"
#include "platform/services/Services.h"
#include "platform/services/SqliteStore.h"
#include "player/UserModel.h"
#include "scene/Scene.h"

#include "SmallTables.h"

#include <gtest/gtest.h>

using namespace glyph;

namespace {

TEST(PlayerDump, TheLiveRecordByMemberNames) {
    Log storeLog;
    storeLog.setSink(nullptr);
    auto store = SqliteStore::open(":memory:", storeLog);
    store->setString("UserData", R"({"IsMusic":false,"levelCompleted":[1],"BaseMapScale":1.1})");
    MemoryTextResources texts;
    test::putSmallTables(texts);
    HeadlessHooks hooks;
    {
        World world;
        world.log().setSink(nullptr);
        world.services().text = &texts;
        world.services().store = store.get();
        SceneContext context{world, {1080, 1920}, &hooks};
        ASSERT_EQ(buildScene(context), std::nullopt);
        // Ahead of the game manager, so the record is there for everyone's first frame.
        ASSERT_GE(world.root().childCount(), 2u);
        EXPECT_EQ(world.root().child(0)->name, "UserModel");
        ASSERT_TRUE(hooks.dump.contains("userData"));

        UserModel::Instance->userData.CurrentLevel = 4; // live, not as stored
        nlohmann::json out;
        for (const auto& [name, contribute] : hooks.dump.entries()) {
            if (name == "userData") {
                contribute(out);
            }
        }
        std::vector<int> list(28, 0);
        list[0] = 1;
        const nlohmann::json expected = {{"IsSound", true},        {"IsMusic", false},
                                         {"levelCompleted", list}, {"CurrentLevel", 4},
                                         {"isFirstPlay", true},    {"BaseMapScale", 1.1}};
        EXPECT_EQ(out, expected) << out.dump();
    }
    // No owner left: the section is null, not a dangling record.
    nlohmann::json out = 0;
    for (const auto& [name, contribute] : hooks.dump.entries()) {
        if (name == "userData") {
            contribute(out);
        }
    }
    EXPECT_TRUE(out.is_null());
}

} // namespace
