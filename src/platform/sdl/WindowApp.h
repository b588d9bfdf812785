#pragma once

#include "platform/core/Vec.h"
#include "platform/core/World.h"
#include "platform/services/HouseAds.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace glyph {

class ClipLibrary;
class DataFolderLock;
class FileTextResources;
class RasterStore;
class Renderer;
class SdlAudio;
class SdlDevice;
class LocalAnalytics;
class PictureService;
class SdlInput;
class SqliteStore;
class StoredNotificationService;

struct WindowConfig {
    int width = 540; // window size; portrait by default
    int height = 960;
    std::string title = "GlyphMill";
    std::string assetsDir;
    std::string dataDir; // --data-dir; empty: SDL's per-user folder
    std::optional<std::uint64_t> seed;
    std::optional<double> untilSeconds; // quit after the window was open this long
    bool hidden = false;                // tests and benchmarks
    bool analyticsFail = false;         // the analytics start-up check reports a failure
    AdFill ads = AdFill::Fill;          // what every load of the house ads does
    // Starts no thread of its own: pictures, copies, the sound check and the analytics'
    // start-up all run on the main thread (the browser build has no threads).
    bool singleThreaded = false;
    Insets safeArea; // the safe-area insets the device reports, in pixels (none on the desktop)
    // The page's vibration in the browser build (SdlDevice::BrowserVibrate); null elsewhere.
    bool (*browserVibrate)(int milliseconds) = nullptr;
};

// The game in a desktop window: the world, its services (on-disk store, text resources,
// sound, device), the renderer and the loop. The scene is built by the caller into
// world() once create() has returned, before run().
class WindowApp {
public:
    // Null with `error` when SDL or the window cannot be set up, or when the data folder's
    // lock cannot be taken (another copy holds it, or its lock file is no regular file or
    // cannot be opened): then `error` is the line to stop with (it was also shown in a
    // message box) and `*dataFolderInUse` is set.
    static std::unique_ptr<WindowApp> create(const WindowConfig& config, std::string& error,
                                             bool* dataFolderInUse = nullptr);
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    World& world() { return *world_; }
    // The drawable size in pixels (the canvas follows it).
    Vec2 screenSize() const;
    const std::string& dataDir() const { return dataDir_; }
    SDL_Window* window() const { return window_; }
    Renderer& renderer() { return *renderer_; }
    StoredNotificationService& notifications() { return *notifications_; }

    // Runs frames until the game quits (window closed, device quit, --until).
    void run();
#ifdef __EMSCRIPTEN__
    // Hands the game to the browser, which runs step() once per animation frame; returns at
    // once. The game is let go (its store saved) once it quits.
    static void runInBrowser(std::unique_ptr<WindowApp> app);
    // The game the browser runs; null before runInBrowser() and once it has quit.
    static WindowApp* runningInBrowser();
#endif
    // Events, one frame of `dt` seconds (measured when negative) and drawing; false once
    // the game has quit.
    bool step(double dt = -1);
    // Writes the current picture as a PNG into the data folder; its path, or "".
    std::string saveScreenshot();
    // Whether frames are drawn: the window can be seen (not minimised or hidden) and its
    // size is within WindowSize's bounds.
    bool drawable() const {
        return seen_ && sizeInBounds_;
    }
    // Frames drawn and presented so far.
    std::uint64_t framesDrawn() const {
        return framesDrawn_;
    }

private:
    WindowApp() = default;
    void handleEvents();
    void resized();
    void toggleFullscreen();

    WindowConfig config_;
    std::string dataDir_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    // Held for the whole run, and let go only after the store's last save.
    std::unique_ptr<DataFolderLock> lock_;
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<FileTextResources> text_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlDevice> device_;
    std::unique_ptr<ClipLibrary> clips_;
    std::unique_ptr<LocalAnalytics> analytics_;
    std::unique_ptr<StoredNotificationService> notifications_;
    std::unique_ptr<HouseAds> ads_;
    // The first frame's pictures, kept between runs (none without a data folder).
    std::unique_ptr<RasterStore> rasters_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<PictureService> pictures_;
    // After the services its components use, so it goes first.
    std::unique_ptr<World> world_;
    std::unique_ptr<SdlInput> input_;
    std::uint64_t lastCounter_ = 0;
    std::uint64_t openedAt_ = 0; // for --until
    bool sdlStarted_ = false;
    bool drawnOnce_ = false;
    bool seen_ = true;
    bool sizeInBounds_ = true;
    std::uint64_t framesDrawn_ = 0;
};

} // namespace glyph
