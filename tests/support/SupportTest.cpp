// The shared test helpers: a wrong one would let every test that uses it pass or fail for
// nothing.
#include "support/Frames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace glyph::test {
namespace {

namespace fs = std::filesystem;

TEST(TempDirHelper, MakesAnEmptyFolderOfItsOwnAndRemovesItWithWhatItHolds) {
    // Declared outside the block so the path can still be checked once both folders are destroyed.
    fs::path kept;
    {
        // Both carry the same label and live at once, so only the unique suffix keeps their paths
        // apart.
        const TempDir a("support");
        const TempDir b("support");
        ASSERT_TRUE(fs::is_directory(a.path()));
        EXPECT_TRUE(fs::is_empty(a.path()));
        EXPECT_NE(a.path(), b.path()) << "two folders of the same label";
        EXPECT_EQ(a.path().parent_path(), fs::temp_directory_path());
        EXPECT_NE(a.path().filename().string().find("support"), std::string::npos);
        // A nested folder and a file make the removal prove itself recursive: a plain remove fails
        // on a folder that is not empty.
        fs::create_directories(a / "inner" / "deeper");
        std::ofstream(a / "inner" / "file.txt") << "text";
        kept = a.path();
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(FramesHelper, RunsTheWorldForThatManyFramesOfTheStep) {
    World world;
    frames(world, 3);
    EXPECT_EQ(world.time().frameCount, 3u);
    EXPECT_NEAR(world.time().realTime, 3.0 / 60.0, 1e-9);
    // Count and time carry on from the first call: 3 + 2 = 5 frames, 0.05 s + 0.0667 s = 0.1167 s.
    frames(world, 2, 1.0 / 30.0);
    EXPECT_EQ(world.time().frameCount, 5u);
    EXPECT_NEAR(world.time().realTime, 3.0 / 60.0 + 2.0 / 30.0, 1e-9);
    frames(world, 0);
    EXPECT_EQ(world.time().frameCount, 5u);
}

} // namespace
} // namespace glyph::test
