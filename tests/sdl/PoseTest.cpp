// The pose a node's transform draws a picture in: the eight quarter turns and mirrors, and
// none for any other turn.
#include "platform/sdl/Pose.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(PoseTest, EveryPoseHasItsOwnAxes) {
    for (int p = 0; p < pose::kCount; ++p) {
        EXPECT_EQ(pose::of(pose::axes(p)), p);
        EXPECT_EQ(pose::across(p), p % 2 == 0) << p;
    }
    EXPECT_EQ(pose::of({1, 1, 0, 1}), -1);
}

TEST(PoseTest, TheTransformsPose) {
    struct Case {
        const char* name;
        float degrees; // counter-clockwise, world space (y up)
        Vec2 scale;
        int pose; // -1: a free turn
    };
    for (const Case& c : {
             Case{"upright", 0, {1, 1}, 0},
             Case{"grown", 0, {3, 0.5f}, 0},
             Case{"a quarter clockwise", -90, {1, 1}, 1},
             Case{"half", 180, {2, 2}, 2},
             Case{"a quarter counter-clockwise", 90, {1, 1}, 3},
             Case{"mirrored left to right", 0, {-1, 1}, 4},
             Case{"mirrored upside down", 0, {1, -1}, 6},
             Case{"mirrored and turned", 90, {-1, 1}, 7},
             Case{"a shake", 3, {1, 1}, -1},
             Case{"a diagonal", 45, {1, 1}, -1},
         }) {
        SCOPED_TRACE(c.name);
        int pose = -1;
        const bool quarter = pose::fromMatrix(Affine::trs({5, 7}, c.degrees, c.scale), pose);
        EXPECT_EQ(quarter, c.pose >= 0);
        if (quarter) {
            EXPECT_EQ(pose, c.pose);
        }
    }
    // A shear: the axes are not square to the screen.
    int pose = 0;
    EXPECT_FALSE(pose::fromMatrix(Affine{1, 0.5f, 0.5f, 1, 0, 0}, pose));
}

} // namespace
} // namespace glyph
