// The scene plugs the player record's sound switch into the audio manager.
#include "flow/GameSound.h"
#include "platform/core/World.h"
#include "platform/services/HeadlessEffectsOutput.h"
#include "platform/services/MemoryTextResources.h"
#include "platform/services/Services.h"
#include "platform/services/SoundJournal.h"
#include "platform/services/SqliteStore.h"
#include "player/UserModel.h"
#include "scene/Scene.h"

#include "SmallTables.h"

#include <gtest/gtest.h>

using namespace glyph;

namespace {

// Each round has its own store, journal and world, so an effect played with sound on cannot be
// counted in the round with sound off.
TEST(SoundSwitch, TheStoredRecordsSwitchSilencesTheGamesEffects) {
    for (const bool isSound : {true, false}) {
        SCOPED_TRACE(isSound);
        Log storeLog;
        storeLog.setSink(nullptr);
        auto store = SqliteStore::open(":memory:", storeLog);
        UserData record;
        record.IsSound = isSound;
        // The switch travels as stored text: it is written here and read back while the scene is
        // built, and the test never touches the live record.
        store->setString("UserData", userDataText(record));
        MemoryTextResources texts;
        test::putSmallTables(texts);
        SoundJournal journal;
        World world;
        // Built from the world's clock and the journal, so both have to be declared before it.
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
            played += e.kind == "effect" && e.clip == "Error";
        }
        // The count is exact: with sound on, a clip started twice fails just as a missing one
        // does.
        EXPECT_EQ(played, isSound ? 1u : 0u);
    }
}

} // namespace
