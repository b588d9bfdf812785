#include "app/Windowed.h"

#include "app/StartError.h"
#include "base/PrintableText.h"
#include "platform/core/Log.h"
#include "platform/sdl/WindowApp.h"
#include "platform/services/StoredNotificationService.h"
#include "scene/Scene.h"

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include "platform/headless/HeadlessHooks.h"
#include "platform/headless/WorldDump.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/MusicOutput.h"
#include "platform/services/Services.h"

#include <emscripten.h>
#endif

namespace glyph {

#ifdef __EMSCRIPTEN__
namespace {

// The parts of the page's dump: the game contributes them as in a scripted run, the
// window its store and music.
HeadlessHooks& pageHooks() {
    static HeadlessHooks hooks;
    return hooks;
}

void addWindowParts(HeadlessHooks& hooks, Services& services) {
    hooks.dump.add("store", [&services](nlohmann::json& out) {
        out = nlohmann::json::object();
        for (const std::string& key : services.store->keys()) {
            out[key] = services.store->getString(key);
        }
    });
    hooks.dump.add("music", [&services](nlohmann::json& out) {
        const MusicOutput& m = *services.music;
        out = {{"clip", m.clip()}, {"playing", m.isPlaying()}, {"volume", m.volume()}};
    });
}

} // namespace

// window.glyphmill.dump() in the page: the headless dump's JSON of the running game, or
// null once it has quit. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glyphmill_dump() {
    static std::string text;
    WindowApp* app = WindowApp::runningInBrowser();
    if (!app) {
        return "null";
    }
    text = dumpWorld(app->world(), pageHooks().dump)
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}

namespace {
const char* pointText(const std::optional<Vec2>& p) {
    static std::string text;
    text = p ? nlohmann::json::array({p->x, p->y}).dump() : std::string("null");
    return text.c_str();
}
} // namespace

// The points of the headless script's `tool:K` and `map:X,Y`, in the canvas's pixels, as
// JSON ("[x, y]" or null): tests touch the page where a script would.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glyphmill_tool_point(int index) {
    const HeadlessHooks& h = pageHooks();
    return pointText(WindowApp::runningInBrowser() && h.toolToScreen ? h.toolToScreen(index)
                                                                     : std::nullopt);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* glyphmill_map_point(float x, float y) {
    const HeadlessHooks& h = pageHooks();
    return pointText(WindowApp::runningInBrowser() && h.mapToScreen ? h.mapToScreen({x, y})
                                                                    : std::nullopt);
}
#endif

int runWindowed(const AppOptions& options) {
    WindowConfig config;
    if (options.width > 0 && options.height > 0) {
        config.width = options.width;
        config.height = options.height;
    }
    config.assetsDir = options.assetsDir;
    config.dataDir = options.dataDir;
    config.seed = options.seed;
    config.analyticsFail = options.analyticsFail;
    config.ads = options.ads;
    config.untilSeconds = options.untilSeconds;
    config.safeArea = options.safeArea;
    config.browserVibrate = options.browserVibrate;
#ifdef __EMSCRIPTEN__
    config.singleThreaded = true; // WebAssembly without shared memory has one thread
    // The window is the page's viewport; it follows its resizes and turns.
    config.width = EM_ASM_INT(return window.innerWidth);
    config.height = EM_ASM_INT(return window.innerHeight);
#endif

    std::string error;
    bool dataFolderInUse = false;
    auto app = WindowApp::create(config, error, &dataFolderInUse);
    if (dataFolderInUse) {
        std::fprintf(stderr, "%s\n", error.c_str()); // also shown in a message box
        return 1;
    }
    if (!app) {
        const std::string line = printableLine("glyphmill: cannot open a window (" + error +
                                               "); use --headless to run without one");
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        return 1;
    }
    // In the window the terminal is the only place the log shows, so info lines go there
    // too: F12 says where its picture went.
    app->world().log().setSink(Log::stderrSink(LogLevel::Info));
    if (options.openedByNotification) {
        app->notifications().openedBy(*options.openedByNotification);
    }
    SceneContext scene{app->world(), app->screenSize(), nullptr};
#ifdef __EMSCRIPTEN__
    scene.headless = &pageHooks();
    addWindowParts(pageHooks(), app->world().services());
#endif
    scene.startLevel = options.startLevel;
    scene.language = options.language;
    scene.date = options.date;
    scene.startDaily = options.startDaily;
    if (auto error = buildScene(scene)) {
        reportStartError(app->world().log(), *error);
        return 1; // the game does not start on broken shipped data
    }
#ifdef __EMSCRIPTEN__
    WindowApp::runInBrowser(std::move(app));
#else
    app->run();
#endif
    return 0;
}

} // namespace glyph
