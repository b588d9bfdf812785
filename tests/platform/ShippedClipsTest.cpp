#include "platform/anim/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/services/FileTextResources.h"

#include <gtest/gtest.h>

using namespace glyph;

// The buildings' looks play these clips by name; a typo in the shipped file would leave a
// building frozen without any other sign.
TEST(ShippedClips, EveryClipTheBuildingsPlayLoads) {
    Log log;
    log.setSink({});
    FileTextResources text(std::string(GLYPH_SOURCE_DIR) + "/assets");
    ClipLibrary clips;
    ASSERT_TRUE(clips.loadResource(text, "Anim/clips", log));
    EXPECT_TRUE(log.lines().empty());
    for (const char* name :
         {"appear", "idle", "appear_flip", "idle_flip", "turn_flip", "turn_back", "appear_2"}) {
        const AnimationClip* clip = clips.find(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->duration, 0.0f) << name;
    }
}
