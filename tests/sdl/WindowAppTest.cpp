/*
 * Drives a WindowApp, mostly on SDL's dummy video and audio drivers, so no desktop or sound card
 * is needed. A test resizes the window or pushes synthetic events into SDL's queue, calls step()
 * to let the app take them in, then reads the outcome from the app, its world, the log or the data
 * folder. One fixture shows a small scene, a second opens a bare window with a time limit, and the
 * last tests call create() directly to see it refuse. A running app locks its data folder, so it
 * must be destroyed before another opens there.
 */
#include "SdlTestSupport.h"

#include "platform/core/World.h"
#include "platform/sdl/DataDir.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/WindowApp.h"
#include "platform/sdl/WindowSize.h"
#include "platform/services/DataFolderLock.h"
#include "platform/services/Device.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace glyph {
namespace {

// A window of 540 x 960 with one picture on a canvas. The scene is rebuilt the same way by each
// open(), which lets a test compare two starts pixel by pixel.
class WindowAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The assets must exist before open(), whose scene uses the picture "quad". A fatal
        // failure inside open() returns only from open(), but GoogleTest then skips the test body.
        test::makeTestAssets(assets.path());
        open();
    }
    // Also called by a test for a second start on the same two folders. The old app has to be
    // reset first: create() runs before the assignment frees the old one, which would still hold
    // the folder's lock.
    void open() {
        WindowConfig config;
        config.assetsDir = assets.str();
        config.dataDir = data.str();
        config.hidden = true;
        std::string error;
        app = WindowApp::create(config, error);
        ASSERT_NE(app, nullptr) << error;
        app->world().log().setSink({});
        Node* canvas = app->world().createNode("Canvas");
        canvas->size = Canvas::kReferenceResolution;
        // The local node hides the member of the same name, hence this->. The world owns the
        // component, so the member pointer dangles once the app is reset, until open() sets it
        // again.
        this->canvas = canvas->addComponent<Canvas>();
        // Gives the canvas its scale now, without waiting for a frame: 960 / 1920 = 0.5, which
        // makes the 400 x 400 picture below 200 x 200 pixels on screen.
        Canvas::updateAll(app->world(), app->screenSize());
        Node* pic = app->world().createNode("pic", canvas);
        pic->size = {400, 400};
        pic->addComponent<Image>("quad");
    }
    // SDL copies the event into its queue, so a local is enough. It returns 1 when the event was
    // queued, 0 when a filter dropped it and a negative number on error; nothing reacts until the
    // next step().
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    void windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        // The event carries the id of the app's own window, as one from the window system would.
        e.window.windowID = SDL_GetWindowID(app->window());
        push(e);
    }
    void pushKey(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        push(e);
    }
    // Matches a part of a line, so a caller can look for a path without knowing the words around
    // it.
    bool hasLog(const std::string& part) {
        for (const LogLine& l : app->world().log().lines()) {
            if (l.text.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Members are destroyed in reverse order, and the order here counts: the app goes first, while
    // its folders and the driver settings still exist, then the folders are removed, and the
    // environment is put back last. The drivers are also set before SetUp() opens the window, when
    // SDL picks its driver.
    test::ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    test::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    test::TempDir assets;
    test::TempDir data;
    std::unique_ptr<WindowApp> app;
    Canvas* canvas = nullptr;
};

TEST_F(WindowAppTest, PortraitWindowWithServicesAndCanvasFollowingTheHeight) {
    EXPECT_EQ(app->screenSize(), (Vec2{540, 960}));
    Services& s = app->world().services();
    ASSERT_NE(s.device, nullptr);
    EXPECT_EQ(s.device->screenWidth(), 540);
    EXPECT_EQ(s.device->screenHeight(), 960);
    EXPECT_FLOAT_EQ(s.device->cameraAspect(), 540.0f / 960.0f);
    EXPECT_GT(s.device->dpi(), 0);
    ASSERT_NE(s.store, nullptr);
    ASSERT_NE(s.effects, nullptr);
    ASSERT_NE(s.music, nullptr);
    ASSERT_NE(s.text, nullptr);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);

    // The resize reaches the canvas through one step: the scale follows the height alone, 800 /
    // 1920, or about 0.417.
    SDL_SetWindowSize(app->window(), 600, 800);
    EXPECT_TRUE(app->step(1.0 / 60));
    EXPECT_EQ(app->screenSize(), (Vec2{600, 800}));
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 800.0f / 1920.0f);
}

// The window's limits: the window system is asked for no size past them.
TEST_F(WindowAppTest, WindowSizeStaysWithinItsLimits) {
    // Width and height are limited separately: 100 x 5000 has only its width raised and keeps its
    // height. The last row must stay 600 x 800, because the step after the loop checks that the
    // app took over the size the window was left with.
    const struct {
        int w, h, wantW, wantH;
    } cases[] = {
        {32767, 32767, WindowSize::kMaxSide, WindowSize::kMaxSide},
        {1, 1, WindowSize::kMinWidth, WindowSize::kMinHeight},
        {100, 5000, WindowSize::kMinWidth, 5000},
        {600, 800, 600, 800},
    };
    for (const auto& c : cases) {
        SDL_SetWindowSize(app->window(), c.w, c.h);
        // Read back from SDL before any step, so the limits hold without the app's loop having to
        // correct the size afterwards.
        int w = 0, h = 0;
        SDL_GetWindowSize(app->window(), &w, &h);
        EXPECT_EQ(w, c.wantW) << c.w << " x " << c.h;
        EXPECT_EQ(h, c.wantH) << c.w << " x " << c.h;
    }
    EXPECT_TRUE(app->step(1.0 / 60));
    EXPECT_EQ(app->screenSize(), (Vec2{600, 800}));
}

// Out of sight (minimised, hidden) nothing is drawn and the game stands paused, presses
// let go, as when the window loses focus; seen again, it draws. Only an exposure does not
// resume the game: the window may still be without focus.
TEST_F(WindowAppTest, NothingIsDrawnWhileTheWindowCannotBeSeen) {
    // Each row is a way out of sight, a way back, and whether the way back alone ends the pause.
    const struct {
        SDL_WindowEventID away, back;
        bool resumes;
    } cases[] = {
        {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, true},
        {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, true},
        {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_EXPOSED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        ASSERT_TRUE(app->step(1.0 / 60));
        // Baselines are taken after a visible frame, so the counts below measure only what happens
        // between the two events.
        const std::uint64_t drawn = app->framesDrawn();
        const std::uint64_t frames = app->world().time().frameCount;
        windowEvent(c.away);
        // Several steps, as one alone would not show that the app stays idle after it has handled
        // the event.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(app->step(1.0 / 60));
        }
        EXPECT_EQ(app->framesDrawn(), drawn);
        EXPECT_FALSE(app->drawable());
        EXPECT_TRUE(app->world().appPaused());
        EXPECT_EQ(app->world().time().frameCount, frames) << "the game's clocks stand still";
        windowEvent(c.back);
        ASSERT_TRUE(app->step(1.0 / 60));
        // Exactly one frame for one step, also in the row that is still paused: drawing depends on
        // being visible, the game's clocks on not being paused.
        EXPECT_EQ(app->framesDrawn(), drawn + 1);
        EXPECT_EQ(app->world().appPaused(), !c.resumes);
        // Ends the pause in the exposed row, so that the next pass would start from a running game
        // whichever row came before.
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        ASSERT_TRUE(app->step(1.0 / 60));
        EXPECT_FALSE(app->world().appPaused());
    }
}

TEST_F(WindowAppTest, F12SavesAPictureOfTheWindowIntoTheDataFolder) {
    ASSERT_TRUE(app->step(1.0 / 60));
    pushKey(SDLK_F12);
    ASSERT_TRUE(app->step(1.0 / 60));
    std::string shot;
    // The test does not know the picture's name, so it looks for the extension. The iterator does
    // not enter subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        if (entry.path().extension() == ".png") {
            shot = entry.path().string();
        }
    }
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(hasLog(shot)) << "the path goes to the log";
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 540);
    EXPECT_EQ(s->h, 960);
    // The quad's top-left quarter, left of and above the centre, is red.
    Uint8 r, g, b;
    // Converted to 32 bits a pixel so that one Uint32 is one pixel, whatever format the PNG was
    // loaded in.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    const auto* px = static_cast<const Uint32*>(rgb->pixels);
    // The window's centre is (270, 480) and the picture reaches 100 pixels from it each way, so
    // (220, 430) lies well inside the top-left quarter. Pitch is in bytes and may include padding,
    // so the row step is pitch / 4 and not the width.
    SDL_GetRGB(px[(480 - 50) * (rgb->pitch / 4) + 270 - 50], rgb->format, &r, &g, &b);
    EXPECT_GT(r, 200);
    EXPECT_LT(g, 50);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(s);
}

// The window's pixels as last presented.
std::vector<Uint32> windowPixels(WindowApp& app) {
    const Vec2 size = app.screenSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    std::vector<Uint32> px(static_cast<std::size_t>(w * h));
    SDL_Renderer* r = SDL_GetRenderer(app.window());
    // The buffer is w * h pixels without padding, hence a pitch of w * 4. EXPECT and not ASSERT,
    // because ASSERT can only be used in a function returning void.
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0);
    return px;
}

// The first frame's pictures are kept in the data folder and the next start reads them
// back, to the same pixels; frames after the first keep nothing.
TEST_F(WindowAppTest, ASecondStartReadsItsFirstFrameFromTheDataFolder) {
    // Counts the stored pictures. A folder that does not exist sets ec and gives 0 instead of
    // throwing.
    const auto rasters = [&] {
        std::size_t n = 0;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(data.path() / "rasters", ec), end;
             !ec && it != end; it.increment(ec)) {
            n += it->path().extension() == ".raster" ? 1 : 0;
        }
        return n;
    };
    ASSERT_TRUE(app->step(1.0 / 60));
    const std::vector<Uint32> first = windowPixels(*app);
    const std::size_t kept = rasters();
    EXPECT_GE(kept, 1u);
    // Nothing was stored before this start, so nothing can have been read back.
    EXPECT_EQ(app->renderer().pictures().readFromStore(), 0u);
    Node* more = app->world().createNode("more", &canvas->node());
    // A size the first frame did not draw, so the picture cannot simply share one that is already
    // stored.
    more->size = {123, 77};
    more->addComponent<Image>("quad");
    ASSERT_TRUE(app->step(1.0 / 60));
    EXPECT_EQ(rasters(), kept) << "a later frame kept its pictures too";
    // Releases the folder's lock for the second start. The extra node goes with the old world, so
    // the new scene is again that of the first frame.
    app.reset();

    open();
    ASSERT_TRUE(app->step(1.0 / 60));
    // Equal counts mean that what the first start kept was really used, while the pixel comparison
    // shows that it was read back unchanged.
    EXPECT_EQ(app->renderer().pictures().readFromStore(), kept);
    EXPECT_EQ(windowPixels(*app), first);
}

TEST_F(WindowAppTest, F11TogglesFullScreen) {
    const auto full = [&] {
        // The desktop full-screen flag consists of more than one bit and shares one with plain
        // full screen, so the whole mask is compared; a test for non-zero would accept either
        // mode.
        return (SDL_GetWindowFlags(app->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
               SDL_WINDOW_FULLSCREEN_DESKTOP;
    };
    ASSERT_FALSE(full());
    pushKey(SDLK_F11);
    ASSERT_TRUE(app->step(1.0 / 60));
    EXPECT_TRUE(full());
    pushKey(SDLK_F11);
    ASSERT_TRUE(app->step(1.0 / 60));
    EXPECT_FALSE(full());
}

TEST_F(WindowAppTest, ClosingTheWindowEndsTheLoopAndTheStoreKeepsItsData) {
    app->world().services().store->setString("UserData", "{}");
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    EXPECT_FALSE(app->step(1.0 / 60));
    EXPECT_TRUE(app->world().quitRequested());
    // With the quit already requested, run() must not start waiting for events, or this test would
    // hang.
    app->run(); // returns at once
    // The file is looked for only once the app, and with it the store, is gone.
    app.reset();
    EXPECT_TRUE(std::filesystem::exists(data.path() / "glyphmill.db"));
}

TEST_F(WindowAppTest, DeviceQuitIsCarriedOutAfterTheFrame) {
    app->world().services().device->requestQuit();
    // The very step that runs the frame reports the end, with no SDL event involved.
    EXPECT_FALSE(app->step(1.0 / 60));
}

// A hidden window on the dummy drivers that --until closes, and the window events it is sent.
class WindowAppUntil : public ::testing::Test {
protected:
    // Returns null after a failed start, so callers assert on the result. It uses EXPECT because
    // ASSERT cannot be used in a function that returns a value. The caller's app is a local and is
    // destroyed before the fixture removes the data folder.
    std::unique_ptr<WindowApp> open(double untilSeconds) {
        WindowConfig config;
        config.hidden = true;
        config.dataDir = data.str();
        config.untilSeconds = untilSeconds;
        std::string error;
        auto app = WindowApp::create(config, error);
        EXPECT_NE(app, nullptr) << error;
        if (app) {
            app->world().log().setSink({});
        }
        return app;
    }
    // Id 0 names no window; the focus loss below is sent that way and still pauses the game, while
    // the hidden event is sent with the real id.
    static bool send(Uint8 windowEvent, Uint32 windowId = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        e.window.windowID = windowId;
        return SDL_PushEvent(&e) == 1;
    }

    test::ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    test::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    test::TempDir data;
};

// --until counts the time the window has been open, also while it waits in the background
// (a paused game runs no frames, so the game's own clocks stand still).
TEST_F(WindowAppUntil, EndsOnTimeEvenWhilePaused) {
    auto app = open(0.05);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(send(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_TRUE(app->step(1.0 / 60));
    ASSERT_TRUE(app->world().appPaused());
    const Uint64 start = SDL_GetTicks64();
    bool running = true;
    // Real time is measured here, not the 1/60 s handed to step(). The limit of 0.05 s should be
    // reached after about five delays of 10 ms; the 2 s bound only keeps a failure from looping
    // for good.
    while (running && SDL_GetTicks64() - start < 2000) {
        SDL_Delay(10);
        running = app->step(1.0 / 60);
    }
    EXPECT_FALSE(running) << "still open after 2 s";
    EXPECT_TRUE(app->world().quitRequested());
}

// Hidden, the loop waits for events without drawing, and --until still ends it on time.
TEST_F(WindowAppUntil, HiddenTheLoopDrawsNothingAndEndsOnTime) {
    auto app = open(0.4);
    ASSERT_NE(app, nullptr);
    // Queued before the first frame, so not even that one is drawn and the count below is exactly
    // 0.
    ASSERT_TRUE(send(SDL_WINDOWEVENT_HIDDEN, SDL_GetWindowID(app->window())));
    timespec cpu0{}, cpu1{};
    // Processor time of this thread, which stands still while the thread sleeps. A loop that kept
    // polling would use up to the whole 0.4 s and exceed the 0.1 s allowed.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    const Uint64 start = SDL_GetTicks64();
    app->run();
    const Uint64 took = SDL_GetTicks64() - start;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    EXPECT_TRUE(app->world().quitRequested());
    EXPECT_EQ(app->framesDrawn(), 0u);
    EXPECT_LT(took, 2000u);
    // The nanosecond part may be negative and the sum is still right: from 1.9 s to 2.1 s gives 1
    // - 0.8 = 0.2.
    const double cpu = static_cast<double>(cpu1.tv_sec - cpu0.tv_sec) +
                       static_cast<double>(cpu1.tv_nsec - cpu0.tv_nsec) * 1e-9;
    EXPECT_LT(cpu, 0.1) << "seconds of processor time spent waiting";
}

TEST(WindowAppCreate, NoVideoDriverGivesAnError) {
    test::ScopedEnv video("SDL_VIDEODRIVER", "no-such-driver");
    std::string error;
    EXPECT_EQ(WindowApp::create({}, error), nullptr);
    EXPECT_FALSE(error.empty());
}

// A second copy of the game stops before it opens a window or touches the store, and says
// why in one line.
TEST(WindowAppCreate, SecondCopyOnTheSameDataFolderDoesNotStart) {
    test::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    test::ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    test::ScopedEnv x("DISPLAY", nullptr); // no message box may wait for a click here
    test::TempDir data;
    WindowConfig config;
    config.hidden = true;
    config.dataDir = data.str();
    std::string error;
    bool inUse = false;
    {
        // Stands in for the first copy. The lock also excludes a second holder within one process,
        // so no child process is needed, and the end of this block releases it.
        DataFolderLock firstCopy(data.str());
        ASSERT_TRUE(firstCopy.held());
        EXPECT_EQ(WindowApp::create(config, error, &inUse), nullptr);
        EXPECT_TRUE(inUse);
        EXPECT_EQ(error, "glyphmill: another copy of the game is already using the data folder \"" +
                             data.str() + "/\"");
        // No store file yet: the refusal came before the store was opened.
        EXPECT_FALSE(std::filesystem::exists(data.path() / DataDir::kStoreFileName));
    }
    // Cleared so that the check after the successful start sees what that call left, not the
    // earlier refusal.
    inUse = false;
    auto app = WindowApp::create(config, error, &inUse);
    ASSERT_NE(app, nullptr) << error;
    app->world().log().setSink({});
    EXPECT_FALSE(inUse);
    EXPECT_EQ(DataFolderLock(data.str()).status(), DataFolderLock::Status::InUse)
        << "a running window holds its folder";
}

// Without a display SDL would pick its invisible offscreen driver and the game would run
// unseen; it must refuse instead.
TEST(WindowAppCreate, NoDisplayIsRefusedRatherThanRunningInvisibly) {
    test::ScopedEnv video("SDL_VIDEODRIVER", nullptr);
    test::ScopedEnv x("DISPLAY", nullptr);
    test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    // Wayland clients fall back to a default socket in this folder when WAYLAND_DISPLAY is not
    // set, so it has to be unset as well.
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    test::TempDir data;
    WindowConfig config;
    config.hidden = true;
    config.dataDir = data.str();
    std::string error;
    auto app = WindowApp::create(config, error);
    // SDL may still find a driver that needs no display server, such as one for the bare console.
    // That window is real, so there is nothing to refuse.
    if (app) {
        GTEST_SKIP() << "this machine has a console display: " << SDL_GetCurrentVideoDriver();
    }
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

} // namespace
} // namespace glyph
