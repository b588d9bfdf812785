// What the scene plugs together: the player record's sound switch into the audio manager,
// the record's save into the screen manager's quit event.
#include "flow/GameSound.h"
#include "platform/core/World.h"
#include "platform/services/HeadlessEffectsOutput.h"
#include "platform/services/MemoryTextResources.h"
#include "platform/services/Services.h"
#include "platform/services/SoundJournal.h"
#include "platform/services/SqliteStore.h"
#include "player/UserModel.h"
#include "scene/Scene.h"
#include "screens/UIManager.h"

#include "SmallTables.h"

#include <gtest/gtest.h>

using namespace glyph;

namespace {

// Runs the same steps with the switch on and then off: store a record, build the scene on that
// store, ask for one sound, read the journal. The round with sound on shows that the request does
// reach the journal, so the zero in the other round comes from the switch.
TEST(SceneWiring, TheStoredRecordsSoundSwitchSilencesTheGamesEffects) {
    for (const bool isSound : {true, false}) {
        SCOPED_TRACE(isSound);
        Log storeLog;
        storeLog.setSink(nullptr);
        auto store = SqliteStore::open(":memory:", storeLog);
        UserData record;
        record.IsSound = isSound;
        // The record has to be stored before buildScene, since the scene has loaded it by the time
        // that call returns.
        store->setString("UserData", userDataText(record));
        MemoryTextResources texts;
        test::putSmallTables(texts);
        SoundJournal journal;
        World world;
        HeadlessEffectsOutput effects(world.time(), journal);
        world.log().setSink(nullptr);
        world.services().text = &texts;
        world.services().store = store.get();
        world.services().effects = &effects;
        SceneContext context{world, {1080, 1920}, nullptr};
        ASSERT_EQ(buildScene(context), std::nullopt);
        PlayGameSound(world, "error");
        std::size_t played = 0;
        for (const SoundEvent& e : journal.events()) {
            // The comparison adds 1 or 0, so journal entries of another kind or clip leave the
            // count alone.
            played += e.kind == "effect" && e.clip == "Error";
        }
        EXPECT_EQ(played, isSound ? 1u : 0u);
    }
}

TEST(SceneWiring, TheScreenManagersQuitEventSavesTheRecord) {
    Log storeLog;
    storeLog.setSink(nullptr);
    // The store and the texts are declared ahead of the world, which is handed plain pointers to
    // them: locals go in reverse order, so both outlive it.
    auto store = SqliteStore::open(":memory:", storeLog);
    MemoryTextResources texts;
    test::putSmallTables(texts);
    World world;
    world.log().setSink(nullptr);
    world.services().text = &texts;
    world.services().store = store.get();
    SceneContext context{world, {1080, 1920}, nullptr};
    ASSERT_EQ(buildScene(context), std::nullopt);
    ASSERT_NE(UIManager::Instance, nullptr);
    UserModel::Instance->userData.CurrentLevel = 5;
    // Building the scene and changing the live record have written nothing under this key, so the
    // text read below can only come from the event.
    EXPECT_FALSE(store->hasKey("UserData"));
    UIManager::Instance->OnAppQuit.fire();
    UserData saved;
    EXPECT_EQ(readUserData(store->getString("UserData"), saved), "");
    EXPECT_EQ(saved.CurrentLevel, 5);
}

} // namespace
