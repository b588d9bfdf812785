/*
 * Turns the command line into an exit status: 2 for a flag error, 0 after printing help or
 * version, otherwise whatever the content check or the game run returns. Both of those get an
 * assets folder worked out from the executable's location. A headless run also gets a screenshot
 * hook, installed through a callback that receives its backend.
 */
#include "Version.h"
#include "app/CheckContent.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/Windowed.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/Offscreen.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The build mirrors the assets beside the executable.
std::string assetsDirBeside(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // This link names the running binary itself, so a start through PATH or a symlink still finds
    // the real folder. If it can't be read, argv[0] is resolved against the working directory
    // instead.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        exe = fs::absolute(argv0 ? argv0 : "", ec);
    }
    return (exe.parent_path() / "assets").string();
}

} // namespace

int main(int argc, char** argv) {
    // With argc 0, skipping the program name would put the start past the end; an offset of 0
    // gives an empty list.
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto parsed = glyph::parseCommandLine(args);
    if (auto* err = std::get_if<glyph::FlagError>(&parsed)) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(err->message.size()), err->message.data());
        return 2;
    }
    auto& cl = std::get<glyph::CommandLine>(parsed);
    switch (cl.mode) {
    case glyph::CommandLine::Mode::Help:
        std::fputs(glyph::usageText(), stdout);
        return 0;
    case glyph::CommandLine::Mode::Version:
        std::printf("glyphmill %s\n", glyph::kAppVersion);
        return 0;
    case glyph::CommandLine::Mode::CheckContent:
        return glyph::runCheckContent(cl.checkContentDir, assetsDirBeside(argv[0]));
    case glyph::CommandLine::Mode::Run:
        break;
    }
    cl.options.assetsDir = assetsDirBeside(argc > 0 ? argv[0] : nullptr);
    if (!cl.options.headless) {
        return glyph::runWindowed(cl.options);
    }
    // Screenshots come from SDL's software renderer, drawn off screen at the run's size.
    return glyph::runHeadless(cl.options, [](glyph::HeadlessBackend& backend) {
        const glyph::HeadlessConfig& c = backend.config();
        backend.hooks().screenshot =
            glyph::offscreenScreenshot(backend.world(), c.width, c.height, c.assetsDir);
    });
}
