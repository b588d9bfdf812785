#include "SdlTestSupport.h"

#include "platform/core/World.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/WindowApp.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace {

std::atomic<int> threadsStarted{0};

} // namespace

// Every thread of this program starts here, whoever starts it (std::thread, std::async,
// SDL): counted, then started by the next definition (the sanitiser's, or the C library's).
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                              void* arg) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    ++threadsStarted;
    return next(thread, attr, start, arg);
}

namespace glyph {
namespace {

struct WindowRun {
    int threads = 0;
    std::vector<std::uint32_t> pixels;
};

// Opens the window with a few pictures (so that there is more than one to make ahead of the
// first frame), runs `frames` frames and reads the last one back.
WindowRun runWindow(bool singleThreaded, int frames) {
    test::ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    // No driver of that name: no sound device, so SDL's own audio thread does not start.
    test::ScopedEnv audio{"SDL_AUDIODRIVER", "none"};
    test::TempDir assets, data;
    test::makeTestAssets(assets.path());
    WindowConfig config;
    config.assetsDir = assets.str();
    config.dataDir = data.str();
    config.hidden = true;
    config.singleThreaded = singleThreaded;
    WindowRun run;
    const int before = threadsStarted;
    {
        std::string error;
        auto app = WindowApp::create(config, error);
        if (!app) {
            ADD_FAILURE() << error;
            return run;
        }
        app->world().log().setSink({});
        Node* canvasNode = app->world().createNode("Canvas");
        canvasNode->size = Canvas::kReferenceResolution;
        canvasNode->addComponent<Canvas>();
        Canvas::updateAll(app->world(), app->screenSize());
        for (int i = 0; i < 6; ++i) {
            Node* pic = app->world().createNode("pic", canvasNode);
            pic->size = {120.0f + 40.0f * static_cast<float>(i), 160};
            pic->setLocalPosition({-400.0f + 150.0f * static_cast<float>(i), 0, 0});
            pic->addComponent<Image>("quad");
        }
        for (int i = 0; i < frames; ++i) {
            if (!app->step(1.0 / 60)) {
                ADD_FAILURE() << "the game quit";
                return run;
            }
        }
        const Vec2 size = app->screenSize();
        const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        run.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        EXPECT_EQ(SDL_RenderReadPixels(app->renderer().sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                       run.pixels.data(), w * 4),
                  0)
            << SDL_GetError();
    }
    run.threads = threadsStarted - before;
    return run;
}

// The browser build has one thread: single-threaded, the window starts none of its own (no
// picture or copying threads, no sound check or analytics start-up on the side) through
// its start, several frames and its end, and draws the very pixels the threads draw.
TEST(WindowAppSingleThreaded, StartsNoThreadAndDrawsWhatTheThreadsDraw) {
    const WindowRun threaded = runWindow(false, 3);
    const WindowRun alone = runWindow(true, 3);
    EXPECT_GT(threaded.threads, 0) << "the native window works on threads";
    EXPECT_EQ(alone.threads, 0);
    ASSERT_FALSE(alone.pixels.empty());
    ASSERT_EQ(alone.pixels.size(), threaded.pixels.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < alone.pixels.size(); ++i) {
        differ += alone.pixels[i] != threaded.pixels[i] ? 1 : 0;
    }
    EXPECT_EQ(differ, 0u) << "pixels that differ";
}

} // namespace
} // namespace glyph
