/*
 * Plays the game to its end without a window: the script is loaded, the backend built from the
 * options, the scene built on it, the script run and the dump written. A stage that fails returns
 * at once with its exit status, so each later stage can count on the ones before it. The scene
 * works on the backend's world and hooks.
 */
#include "app/HeadlessRun.h"

#include "app/StartError.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/services/HeadlessDevice.h"
#include "platform/services/StoredNotificationService.h"
#include "scene/Scene.h"

#include <cstdio>

namespace glyph {

int runHeadless(const AppOptions& options, const HeadlessSetup& setup) {
    // The whole script is checked before anything runs.
    Script script;
    if (!options.scriptFile.empty()) {
        auto loaded = loadScript(options.scriptFile);
        if (auto* err = std::get_if<ScriptError>(&loaded)) {
            const std::string line = err->toString(); // printable, read by length
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
            return 2;
        }
        // With no script file, the default-constructed script goes to the runner, so the run still
        // takes place.
        script = std::move(std::get<Script>(loaded));
    }

    HeadlessConfig config;
    config.dataDir = options.dataDir;
    config.assetsDir = options.assetsDir;
    config.seed = options.seed;
    config.analyticsFail = options.analyticsFail;
    config.ads = options.ads;
    // One positive size is not enough: 800 by 0 keeps both of the config's defaults.
    if (options.width > 0 && options.height > 0) {
        config.width = options.width;
        config.height = options.height;
    }
    HeadlessBackend backend(config);
    if (const std::string refusal = backend.dataFolderRefusal(); !refusal.empty()) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(refusal.size()), refusal.data());
        return 1;
    }
    if (options.openedByNotification) {
        backend.notifications().openedBy(*options.openedByNotification);
    }
    backend.device().setSafeInsets(options.safeArea);
    // Calling an empty std::function throws, and the default argument is an empty one.
    if (setup) {
        setup(backend);
    }
    SceneContext scene{backend.world(), backend.screenSize(), &backend.hooks()};
    scene.startLevel = options.startLevel;
    scene.language = options.language;
    scene.date = options.date;
    scene.startDaily = options.startDaily;
    if (auto error = buildScene(scene)) {
        reportStartError(backend.world().log(), *error);
        return 1; // the game does not start on broken shipped data
    }

    ScriptRunner runner(backend, std::move(script), options.untilSeconds);
    runner.run();

    // Written after the runner returns, so it holds the final state.
    if (!options.dumpFile.empty() && !backend.writeDump(options.dumpFile)) {
        return 1; // the log's error line is on stderr
    }
    return 0;
}

} // namespace glyph
