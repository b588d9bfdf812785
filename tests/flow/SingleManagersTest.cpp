#include "platform/core/World.h"
#include "player/AudioManager.h"
#include "player/UserModel.h"
#include "screens/UIManager.h"
#include "services/AdsManager.h"
#include "services/FirebaseManager.h"
#include "services/LocalPushManager.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace glyph::test {
namespace {

template <class M> class OneManager : public ::testing::Test {};

using Managers = ::testing::Types<UIManager, UserModel, AudioManager, AdsManager, FirebaseManager,
                                  LocalPushManager>;

struct ManagerName {
    template <class M> static std::string GetName(int) {
        if constexpr (std::is_same_v<M, UIManager>) {
            return "UIManager";
        } else if constexpr (std::is_same_v<M, UserModel>) {
            return "UserModel";
        } else if constexpr (std::is_same_v<M, AudioManager>) {
            return "AudioManager";
        } else if constexpr (std::is_same_v<M, AdsManager>) {
            return "AdsManager";
        } else if constexpr (std::is_same_v<M, FirebaseManager>) {
            return "FirebaseManager";
        } else {
            return "LocalPushManager";
        }
    }
};

TYPED_TEST_SUITE(OneManager, Managers, ManagerName);

constexpr double kFrame = 1.0 / 60.0;

// The first one stays; one made later, in its world or another, takes its own node away at
// once; a world asks only for its own; the pointer goes with its manager and its world.
TYPED_TEST(OneManager, TheFirstStaysAndTheRestGoWithTheirWorlds) {
    using M = TypeParam;
    {
        World world;
        World other;
        world.log().setSink(nullptr);
        other.log().setSink(nullptr);

        M* first = world.createNode("First")->template addComponent<M>();
        EXPECT_EQ(M::Instance, first);
        EXPECT_EQ(M::instanceIn(world), first);
        EXPECT_EQ(M::instanceIn(other), nullptr); // another world's manager is not this one's

        world.createNode("Second")->template addComponent<M>();
        other.createNode("Elsewhere")->template addComponent<M>();
        world.frame(kFrame);
        other.frame(kFrame);
        EXPECT_EQ(world.find("Second"), nullptr);
        EXPECT_EQ(other.find("Elsewhere"), nullptr);
        EXPECT_EQ(M::Instance, first);

        world.destroy(&first->node());
        world.frame(kFrame);
        EXPECT_EQ(M::Instance, nullptr);

        // The place is free again: the next one, in the world that is left, takes it.
        M* next = other.createNode("Next")->template addComponent<M>();
        other.frame(kFrame);
        EXPECT_EQ(M::Instance, next);
        EXPECT_EQ(M::instanceIn(other), next);
        EXPECT_EQ(M::instanceIn(world), nullptr);
    }
    EXPECT_EQ(M::Instance, nullptr); // its world ended with it
}

} // namespace
} // namespace glyph::test
