#include "SdlTestSupport.h"

#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/sdl/Offscreen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace glyph {
namespace {

// A scripted run with the screenshot verb wired as the program wires it.
struct ScreenshotRun {
    ScreenshotRun(int width, int height) {
        test::makeTestAssets(assets.path());
        config.assetsDir = assets.str();
        config.width = width;
        config.height = height;
        backend = std::make_unique<HeadlessBackend>(config);
        backend->world().log().setSink({});
        backend->hooks().screenshot =
            offscreenScreenshot(backend->world(), config.width, config.height, config.assetsDir);
    }
    test::TempDir assets, out;
    HeadlessConfig config;
    std::unique_ptr<HeadlessBackend> backend;
};

// The screenshot verb of a scripted run, wired as the program wires it, draws the canvas
// at the run's size: a picture authored at the centre of the 1080 x 1920 layout lands at
// the centre of a half-size screen.
TEST(HeadlessScreenshotTest, ScriptVerbWritesThePictureAtTheRunsSize) {
    ScreenshotRun run(540, 960);
    test::TempDir& out = run.out;
    HeadlessBackend& backend = *run.backend;

    Node* canvas = backend.world().createNode("Canvas");
    canvas->addComponent<Canvas>();
    Canvas::updateAll(backend.world(), backend.screenSize());
    Node* pic = backend.world().createNode("pic", canvas);
    pic->size = {400, 400}; // 200 pixels on this screen
    pic->addComponent<Image>("quad");

    const std::string file = (out.path() / "shot.png").string();
    auto parsed = parseScript("0.1 screenshot " + file + "\n", "test.script");
    ASSERT_TRUE(std::holds_alternative<Script>(parsed));
    ScriptRunner runner(backend, std::get<Script>(std::move(parsed)), 0.2);
    runner.run();

    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << file;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(s->w, 540);
    EXPECT_EQ(s->h, 960);
    const auto colour = [&](int x, int y) {
        Uint8 r, g, b;
        SDL_GetRGB(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g,
                   &b);
        return std::array<int, 3>{r, g, b};
    };
    EXPECT_EQ(colour(270 - 50, 480 - 50), (std::array<int, 3>{255, 0, 0})); // top left: red
    EXPECT_EQ(colour(270 + 50, 480 + 50), (std::array<int, 3>{255, 255, 0}));
    EXPECT_NE(colour(270 - 120, 480), (std::array<int, 3>{255, 0, 0})) << "outside the picture";
    SDL_FreeSurface(s);
}

// A picture that cannot be written is one error line naming the file and the system's
// reason, and the run goes on.
TEST(HeadlessScreenshotTest, UnwritableFileIsOneErrorLineWithTheReason) {
    struct Case {
        std::string file; // "" : a file in a folder that does not exist
        std::string reason;
    };
    const Case cases[] = {{"", "No such file or directory"},
                          {"/dev/full", "No space left on device"}};
    for (const Case& c : cases) {
        ScreenshotRun run(64, 64);
        HeadlessBackend& backend = *run.backend;
        const std::string file =
            c.file.empty() ? (run.out.path() / "no-such-dir" / "shot.png").string() : c.file;
        SCOPED_TRACE(file);
        auto parsed = parseScript("0.1 screenshot " + file + "\n0.2 dump " +
                                      (run.out.path() / "d.json").string() + "\n",
                                  "test.script");
        ASSERT_TRUE(std::holds_alternative<Script>(parsed));
        ScriptRunner runner(backend, std::get<Script>(std::move(parsed)), 0.3);
        runner.run();

        std::vector<std::string> errors;
        for (const LogLine& l : backend.world().log().lines()) {
            if (l.level == LogLevel::Error) {
                errors.push_back(l.text);
            }
        }
        EXPECT_EQ(errors,
                  std::vector<std::string>{"screenshot: cannot write " + file + ": " + c.reason});
        EXPECT_TRUE(std::filesystem::exists(run.out.path() / "d.json")) << "the run goes on";
    }
}

} // namespace
} // namespace glyph
