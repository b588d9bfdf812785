/*
 * Turns the command line into one mode of the program and returns that mode's exit status. Help,
 * version and the content check end inside the switch, while a run goes on to the window or to the
 * headless runner. The headless runner gets a callback that plugs in SDL's drawing before the
 * scene is built.
 */
#include "Version.h"
#include "app/AssetsDir.h"
#include "app/CheckContent.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/Windowed.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/OffscreenPictures.h"
#include "platform/services/PictureFolder.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // With argc 0 both ends are argv, an empty range; skipping a name that is not there would put
    // the start past the end.
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto parsed = glyph::parseCommandLine(args);
    if (auto* err = std::get_if<glyph::FlagError>(&parsed)) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(err->message.size()), err->message.data());
        return 2;
    }
    // A reference, so the assets folder set below lands in the options handed on.
    auto& cl = std::get<glyph::CommandLine>(parsed);
    const std::string assetsDir =
        glyph::assetsDirOfThisProgram(argc > 0 ? argv[0] : nullptr).string();
    switch (cl.mode) {
    case glyph::CommandLine::Mode::Help:
        std::fputs(glyph::usageText(), stdout);
        return 0;
    case glyph::CommandLine::Mode::Version:
        std::printf("glyphmill %s\n", glyph::kAppVersion);
        return 0;
    case glyph::CommandLine::Mode::CheckContent:
        return glyph::runCheckContent(cl.checkContentDir, assetsDir);
    case glyph::CommandLine::Mode::Run:
        break;
    }
    cl.options.assetsDir = assetsDir;
    if (!cl.options.headless) {
        return glyph::runWindowed(cl.options);
    }
    // Screenshots come from SDL's software renderer, drawn off screen at the run's size, and
    // so do the game's pictures, kept where the window keeps them.
    return glyph::runHeadless(cl.options, [](glyph::HeadlessBackend& backend) {
        // The size comes from the backend's config, since the options' width and height may be
        // unset there.
        const glyph::HeadlessConfig& c = backend.config();
        backend.hooks().screenshot =
            glyph::offscreenScreenshot(backend.world(), c.width, c.height, c.assetsDir);
        backend.setPictures(std::make_unique<glyph::OffscreenPictures>(
            c.assetsDir, backend.world().log(),
            glyph::OffscreenPictures::inFolder(glyph::picturesFolderOfEnvironment(c.dataDir))));
    });
}
