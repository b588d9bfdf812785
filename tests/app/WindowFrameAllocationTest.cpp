// The game's window on SDL's software renderer (dummy video driver) makes no heap
// allocation in a steady frame: no malloc, SDL's own included, and no operator new.
#include "support/CountingMalloc.h"
#include "support/CountingNew.h"

#include "platform/core/World.h"
#include "platform/sdl/WindowApp.h"
#include "scene/Scene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each case goes through three phases on one app: create it and build the scene, run warm-up steps
// whose allocations are free, then count 60 more steps. Only the last phase is held to zero, so
// anything made on first use has to be made within the 300 warm-up steps.
TEST(WindowFrameAllocation, SteadyFramesOnHomeAndLevelTenAllocateNothing) {
    const struct {
        const char* name;
        std::optional<int> level;
    } cases[] = {{"home", std::nullopt}, {"level 10", 10}};
    // Set before the app is created, since SDL picks its drivers when it initialises; the last
    // argument replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glyph::test::TempDir temp("frame_allocs");
        const fs::path data = temp.path();
        glyph::WindowConfig config;
        config.hidden = true;
        config.assetsDir = (fs::path(GLYPH_EXE).parent_path() / "assets").string();
        config.dataDir = data.string();
        config.seed = 1;
        std::string error;
        auto app = glyph::WindowApp::create(config, error);
        ASSERT_NE(app, nullptr) << error;
        app->world().log().setSink({});
        glyph::SceneContext scene{app->world(), app->screenSize(), nullptr};
        scene.startLevel = c.level;
        ASSERT_EQ(glyph::buildScene(scene), std::nullopt);
        for (int i = 0; i < 300; ++i) { // 5 s: the screen in, its pictures and texts made
            ASSERT_TRUE(app->step(1.0 / 60));
        }
        // Kept so that the check after the loop can show 60 frames really were drawn; steps that
        // drew nothing would otherwise meet the zero counts without proving anything.
        const std::uint64_t drawn = app->framesDrawn();
        glyph::heapcount::mallocs = 0;
        glyph::heapcount::allocations = 0;
        for (int i = 0; i < 60; ++i) {
            // The switch is on around step() alone, which keeps the loop and the test framework
            // out of the counts.
            glyph::heapcount::counting = true;
            app->step(1.0 / 60);
            glyph::heapcount::counting = false;
        }
        EXPECT_EQ(app->framesDrawn() - drawn, 60u);
        EXPECT_EQ(glyph::heapcount::mallocs.load(), 0) << "malloc calls in 60 frames";
        EXPECT_EQ(glyph::heapcount::allocations.load(), 0) << "operator new in 60 frames";
        app.reset();
    }
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
