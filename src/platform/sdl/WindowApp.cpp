#include "platform/sdl/WindowApp.h"

#include "platform/anim/ClipLibrary.h"
#include "platform/sdl/DataDir.h"
#include "platform/sdl/ErrorBox.h"
#include "platform/sdl/OffscreenPictures.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/RasterStore.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/WindowSize.h"
#include "platform/services/DataFolderLock.h"
#include "platform/services/FileTextResources.h"
#include "platform/services/HouseAds.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/PictureFolder.h"
#include "platform/services/Services.h"
#include "platform/services/SqliteStore.h"
#include "platform/services/StoredNotificationService.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <future>
#include <optional>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace glyph {

namespace {

// A long stall (a dragged window, a debugger) must not turn into one giant step.
constexpr double kMaxFrameTime = 1.0 / 3.0;
// A window that cannot be seen waits for events this long at most: a terminate signal that
// lands just before the wait is seen within it.
constexpr int kUnseenWaitMs = 500;

} // namespace

std::unique_ptr<WindowApp> WindowApp::create(const WindowConfig& config, std::string& error,
                                             bool* dataFolderInUse) {
    std::unique_ptr<WindowApp> app(new WindowApp());
    app->config_ = config;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
#ifdef __EMSCRIPTEN__
    const bool noWayland = false; // a page has one video driver, the canvas
#else
    const bool noWayland =
        !(asked && *asked) && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("XDG_RUNTIME_DIR");
#endif
    if (noWayland) {
        // Wayland cannot work without a runtime folder, and its library would print its own
        // complaint before ours.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
    }
    // ALSA's answer takes a while; meanwhile SDL opens the window. Joined on every way out.
    std::future<SdlAudio::DeviceCheck> soundCheck;
    try {
        if (!config.singleThreaded) {
            soundCheck = std::async(std::launch::async, &SdlAudio::checkDevice);
        }
    } catch (const std::system_error&) {
        // no thread to spare: asked where the sound starts
    }
    const int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (noWayland) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (started != 0) {
        error = noWayland ? std::string("no display to show it on") : SDL_GetError();
        return nullptr;
    }
    app->sdlStarted_ = true;
    // With no display SDL quietly falls back to a driver that shows nothing; only take
    // that when it was asked for by name (tests, benchmarks).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
        error = "no display to show it on";
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Touches arrive as fingers; the mouse stays the mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

    app->world_ = std::make_unique<World>();
    World& world = *app->world_;
    world.time().targetFrameRate = 60;
    app->dataDir_ = DataDir::resolve(config.dataDir, world.log());
    if (!app->dataDir_.empty()) {
        // Before a window opens or the store is read: two copies on one folder would
        // overwrite each other's progress, so a lock that cannot be taken for any reason
        // stops the start as one held elsewhere does.
        app->lock_ = std::make_unique<DataFolderLock>(app->dataDir_);
        if (!app->lock_->held()) {
            error = app->lock_->refusal(app->dataDir_);
            showErrorBox(error);
            if (dataFolderInUse) {
                *dataFolderInUse = true;
            }
            return nullptr;
        }
    }

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    app->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
    if (!app->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(app->window_, WindowSize::kMinWidth, WindowSize::kMinHeight);
    SDL_SetWindowMaximumSize(app->window_, WindowSize::kMaxSide, WindowSize::kMaxSide);
    app->sdlRenderer_ = RendererChoice::create(app->window_, world.log());
    if (!app->sdlRenderer_) {
        error = SDL_GetError();
        return nullptr;
    }

    app->store_ = DataDir::openStore(app->dataDir_, world.log());
    app->text_ = std::make_unique<FileTextResources>(config.assetsDir);
    app->audio_ = std::make_unique<SdlAudio>(
        config.assetsDir, world.log(), world.time(), SdlAudio::kMixerFile,
        soundCheck.valid() ? std::optional(soundCheck.get()) : std::nullopt,
        // One thread: the first frame does not wait for every effect to be decoded.
        config.singleThreaded ? SdlAudio::EffectsLoad::Later : SdlAudio::EffectsLoad::AtStart);
    app->device_ = std::make_unique<SdlDevice>(app->window_, world.log(), config.browserVibrate);
    app->device_->setSafeInsets(config.safeArea);
    if (config.seed) {
        app->device_->seedRandom(*config.seed);
    }
    app->clips_ = std::make_unique<ClipLibrary>();
    LocalAnalytics::Config analytics{app->dataDir_, config.analyticsFail,
                                     config.singleThreaded
                                         ? LocalAnalytics::Completion::NextFrame
                                         : LocalAnalytics::Completion::WorkerThread};
    app->analytics_ = std::make_unique<LocalAnalytics>(std::move(analytics), world.time(),
                                                       world.log(), world.sharedDispatcher());
    app->notifications_ = std::make_unique<StoredNotificationService>(*app->store_, world.log());
    app->ads_ = std::make_unique<HouseAds>(world, config.ads);
    app->renderer_ = std::make_unique<Renderer>(app->sdlRenderer_, config.assetsDir, world.log());
    if (config.singleThreaded) {
        app->renderer_->setSoftWorkers(0);
        app->renderer_->setPrefetchThreads(1); // ahead of the frame still, on this thread
    }
    if (!app->dataDir_.empty()) {
        // A returning player's first frame is read rather than drawn: its pictures and
        // texts. See step().
        app->rasters_ = std::make_unique<RasterStore>(app->dataDir_ + "rasters", world.log());
        app->renderer_->setStore(app->rasters_.get(), true);
        // The player's record wins over the cache: a save short of space drops the rasters
        // and is tried again.
        app->store_->setSpaceRelief([rasters = app->rasters_.get()] { return rasters->dropAll(); });
    }
    app->input_ = std::make_unique<SdlInput>(world);
#ifdef __EMSCRIPTEN__
    OffscreenPictures::Keep keep = OffscreenPictures::asDownload();
#else
    OffscreenPictures::Keep keep =
        OffscreenPictures::inFolder(picturesFolderOfEnvironment(app->dataDir_));
#endif
    app->pictures_ = std::make_unique<OffscreenPictures>(config.assetsDir, world.log(),
                                                         std::move(keep), config.singleThreaded);

    Services& s = world.services();
    s.store = app->store_.get();
    s.text = app->text_.get();
    s.effects = &app->audio_->effects();
    s.music = &app->audio_->music();
    s.device = app->device_.get();
    s.clips = app->clips_.get();
    s.analytics = app->analytics_.get();
    s.notifications = app->notifications_.get();
    s.ads = app->ads_.get();
    s.pictures = app->pictures_.get();

    app->resized();
    app->openedAt_ = SDL_GetPerformanceCounter();
    return app;
}

WindowApp::~WindowApp() {
    // The world's components may still touch the services while they go.
    world_.reset();
    input_.reset();
    renderer_.reset();
    pictures_.reset(); // its renderer goes before SDL does
    if (store_) {
        store_->setSpaceRelief({});
    }
    rasters_.reset();
    // The window goes before the sound: stopping SDL's audio may wait for its device watch.
    if (sdlRenderer_) {
        SDL_DestroyRenderer(sdlRenderer_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    clips_.reset();
    notifications_.reset();
    ads_.reset();
    device_.reset();
    audio_.reset();
    text_.reset();
    store_.reset();
    if (sdlStarted_) {
        SDL_Quit();
    }
}

Vec2 WindowApp::screenSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void WindowApp::resized() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Asked before the renderer is: a software one makes its pixels at whatever size it sees.
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    sizeInBounds_ = WindowSize::drawable({ww, wh}, {pw, ph});
    if (!sizeInBounds_) {
        // The window system may hand out any size whatever the window's limits say; nothing
        // is drawn until it takes one within them.
        const WindowSize back = WindowSize::clamped({ww, wh}, {pw, ph});
        SDL_SetWindowSize(window_, back.width, back.height);
        return;
    }
    const Vec2 px = screenSize();
    input_->setWindowSize(ww, wh, static_cast<int>(px.x), static_cast<int>(px.y));
    Canvas::updateAll(*world_, px);
    renderer_->invalidate();
}

void WindowApp::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    resized();
}

void WindowApp::handleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
            renderer_->invalidate(); // the textures are gone with the device
            continue;
        }
        switch (input_->handle(e)) {
        case SdlInput::Action::ToggleFullscreen:
            toggleFullscreen();
            break;
        case SdlInput::Action::Screenshot:
            saveScreenshot();
            break;
        case SdlInput::Action::Resized:
            resized();
            break;
        case SdlInput::Action::Hidden:
            seen_ = false;
            break;
        case SdlInput::Action::Shown:
            seen_ = true;
            break;
        case SdlInput::Action::None:
            break;
        }
    }
}

bool WindowApp::step(double dt) {
    World& world = *world_;
    if (world.quitRequested()) {
        return false;
    }
    handleEvents();
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (dt < 0) {
        dt = lastCounter_ == 0 ? 1.0 / world.time().targetFrameRate
                               : static_cast<double>(now - lastCounter_) /
                                     static_cast<double>(SDL_GetPerformanceFrequency());
        dt = std::min(dt, kMaxFrameTime);
    }
    lastCounter_ = now;
    if (!world.quitRequested() && !world.appPaused()) {
        world.frame(dt);
    }
    if (device_->quitAsked() && !world.quitRequested()) {
        world.quit();
    }
    // Wall-clock time since the window opened: a paused game's clocks stand still.
    const double open =
        static_cast<double>(now - openedAt_) / static_cast<double>(SDL_GetPerformanceFrequency());
    if (config_.untilSeconds && open >= *config_.untilSeconds && !world.quitRequested()) {
        world.quit();
    }
    if (!drawable()) {
        return !world.quitRequested();
    }
    if (drawnOnce_) {
        audio_->loadWaitingEffect(); // one a frame after the first, none once all are in
    }
    renderer_->draw(world);
    SDL_RenderPresent(sdlRenderer_);
    ++framesDrawn_;
    if (!drawnOnce_) {
        drawnOnce_ = true;
#ifdef __EMSCRIPTEN__
        // For the page's start-up budget: milliseconds from the navigation to this frame.
        EM_ASM(Module.glyphmillFirstFrame = performance.now(););
#endif
        // Only the start's first frame is kept: later screens are no wait to speak of,
        // and a window being resized would fill the folder with its every size.
        renderer_->setStore(rasters_.get(), false);
    }
    return !world.quitRequested();
}

void WindowApp::run() {
    const double target = 1.0 / std::max(1, world_->time().targetFrameRate);
    while (true) {
        const std::uint64_t start = SDL_GetPerformanceCounter();
        if (!step()) {
            break;
        }
        if (!drawable()) {
            // Nothing to see: no drawing, only the events that bring the window back (or end
            // the game), and --until.
            int wait = kUnseenWaitMs;
            if (config_.untilSeconds) {
                const double open = static_cast<double>(SDL_GetPerformanceCounter() - openedAt_) /
                                    static_cast<double>(SDL_GetPerformanceFrequency());
                wait = std::clamp(static_cast<int>((*config_.untilSeconds - open) * 1000.0) + 1, 1,
                                  kUnseenWaitMs);
            }
            SDL_WaitEventTimeout(nullptr, wait);
            lastCounter_ = SDL_GetPerformanceCounter();
            continue;
        }
        if (world_->appPaused()) {
            SDL_WaitEventTimeout(nullptr, 100); // nothing moves while paused
            lastCounter_ = SDL_GetPerformanceCounter();
            continue;
        }
        // Vsync usually paces us; without it, sleep the rest of the frame.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                             static_cast<double>(SDL_GetPerformanceFrequency());
        if (spent < target) {
            SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
        }
    }
}

#ifdef __EMSCRIPTEN__
namespace {
std::unique_ptr<WindowApp> running; // the game the browser runs, until it quits
} // namespace

void WindowApp::runInBrowser(std::unique_ptr<WindowApp> app) {
    running = std::move(app);
    // A hidden tab gets no animation frames: its pause (which saves the record) runs at
    // once, in a step of its own after SDL has queued the event.
    SDL_AddEventWatch(
        [](void*, SDL_Event* e) {
            if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN) {
                emscripten_async_call(
                    [](void*) {
                        if (running) {
                            running->step();
                        }
                    },
                    nullptr, 0);
            }
            return 0;
        },
        nullptr);
    // The browser paces the frames (its animation frame): no wait here, nothing blocks.
    emscripten_set_main_loop(
        [] {
            if (running && !running->step()) {
                emscripten_cancel_main_loop();
                running.reset(); // the store's last save, as a closed window does
                EM_ASM(if (Module.onQuit) Module.onQuit(););
            }
        },
        0, false);
}

WindowApp* WindowApp::runningInBrowser() {
    return running.get();
}

// The page's back (the browser's back button or gesture, through its history): the game's
// back key, as Android's is.
extern "C" EMSCRIPTEN_KEEPALIVE void glyphmill_back() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    e.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}
#endif

std::string WindowApp::saveScreenshot() {
    World& world = *world_;
    if (!sizeInBounds_) {
        world.log().error("screenshot: the window is out of the sizes the game draws");
        return {};
    }
    const Vec2 size = screenSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        world.log().error(std::string("screenshot: ") + SDL_GetError());
        return {};
    }
    // Read back what the last frame drew.
    renderer_->draw(world);
    if (SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                             s->pitch) != 0) {
        world.log().error(std::string("screenshot: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return {};
    }
    const std::string dir = dataDir_.empty() ? std::string("./") : dataDir_;
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char name[64];
    std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S", &t);
    std::string path = dir + name + ".png";
    for (int i = 2; std::filesystem::exists(path); ++i) {
        path = dir + name + "-" + std::to_string(i) + ".png";
    }
    std::string error;
    const bool ok = savePng(s, path, error);
    SDL_FreeSurface(s);
    if (!ok) {
        world.log().error("screenshot: " + error);
        return {};
    }
    world.log().info("screenshot saved to " + path);
    return path;
}

} // namespace glyph
