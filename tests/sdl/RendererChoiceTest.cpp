// Which renderer a window draws with, and the sizes it draws at: the rules as tables, then
// the real thing on a virtual X display, where OpenGL runs on Mesa's llvmpipe as on any
// machine without a GPU.
#include "SdlTestSupport.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/WindowApp.h"
#include "platform/sdl/WindowSize.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Last: the X11 headers it brings define words such as None.
#include <SDL_syswm.h>

namespace glyph {
namespace {

TEST(RendererChoice, SoftwareRasterisersAreLeftForTheSoftwarePath) {
    const struct {
        const char* name;
        bool softwareFlag;
        const char* gl;
        bool picked;
        bool software;
    } cases[] = {
        {"opengl", false, "llvmpipe (LLVM 15.0.6, 256 bits)", false, true},
        {"opengl", false, "Gallium 0.4 on softpipe", false, true},
        {"opengl", false, "Mesa DRI Intel(R) HD Graphics 620 (KBL GT2)", false, false},
        {"opengles2", false, "LLVMPIPE (LLVM 11.0.1, 128 bits)", false, true},
        {"opengl", false, "Software Rasterizer", false, true},
        {"opengl", false, "Mesa X11 swrast", false, true},
        {"opengl", false, "Google SwiftShader", false, true},
        {"opengl", false, "GDI Generic", false, true},
        {"opengl", false, "NVIDIA GeForce RTX 3060/PCIe/SSE2", false, false},
        {"opengl", false, "AMD Radeon RX 6600 (navi23, LLVM 15.0.7, DRM 3.49)", false, false},
        {"opengl", false, "", false, false},                  // no string to go by
        {"direct3d11", false, "", false, false},              // not OpenGL
        {"opengl", false, "llvmpipe (LLVM 15)", true, false}, // SDL_RENDER_DRIVER=opengl
        {"software", true, "", false, false},                 // already the software one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RendererChoice::useSoftware(c.name, c.softwareFlag, c.gl, c.picked), c.software)
            << c.name << " on \"" << c.gl << "\"" << (c.picked ? ", picked by name" : "");
    }
}

TEST(WindowSizeLimits, DrawnOnlyWithinBoundsAndClampedBackIntoThem) {
    constexpr int kMax = WindowSize::kMaxSide;
    const struct {
        WindowSize window, pixels;
        bool drawable;
        WindowSize clamped;
    } cases[] = {
        {{540, 960}, {540, 960}, true, {540, 960}},
        {{32767, 32767}, {32767, 32767}, false, {kMax, kMax}},
        {{kMax, kMax}, {kMax, kMax}, true, {kMax, kMax}},
        {{kMax + 1, 900}, {kMax + 1, 900}, false, {kMax, 900}},
        // A high density screen: two pixels a point, so half the points.
        {{5000, 900}, {10000, 1800}, false, {kMax / 2, 900}},
        {{4000, 900}, {8000, 1800}, true, {4000, 900}},
        {{1, 1}, {1, 1}, false, {WindowSize::kMinWidth, WindowSize::kMinHeight}},
        {{100, 500}, {100, 500}, false, {WindowSize::kMinWidth, 500}},
        {{WindowSize::kMinWidth, WindowSize::kMinHeight},
         {WindowSize::kMinWidth, WindowSize::kMinHeight},
         true,
         {WindowSize::kMinWidth, WindowSize::kMinHeight}},
        {{540, 960}, {0, 0}, false, {540, 960}}, // no drawable yet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width) + " x " + std::to_string(c.window.height) +
                     " at " + std::to_string(c.pixels.width) + " x " +
                     std::to_string(c.pixels.height));
        EXPECT_EQ(WindowSize::drawable(c.window, c.pixels), c.drawable);
        const WindowSize got = WindowSize::clamped(c.window, c.pixels);
        EXPECT_EQ(got.width, c.clamped.width);
        EXPECT_EQ(got.height, c.clamped.height);
    }
}

// The game's window on a virtual X display, in a child process (it ends with _Exit, before
// the leak check would list what the GL driver keeps until exit). Its findings go to
// stderr, which a failure shows.
class RealDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::onPath("Xvfb") || !test::onPath("xdotool")) {
            GTEST_SKIP() << "needs Xvfb and xdotool (tools/install-deps.sh --tests installs them)";
        }
        test::makeTestAssets(assets.path());
        display = std::make_unique<test::VirtualDisplay>(1200, 1200);
        ASSERT_FALSE(display->name().empty()) << "Xvfb did not start";
        GTEST_FLAG_SET(death_test_style, "fast");
    }

    // In the child: the window, with a picture and a label drawn, or _Exit(2). `renderer`:
    // SDL_RENDER_DRIVER, or none.
    std::unique_ptr<WindowApp> open(const char* renderer = nullptr) {
        setenv("DISPLAY", display->name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (renderer) {
            setenv("SDL_RENDER_DRIVER", renderer, 1);
        } else {
            unsetenv("SDL_RENDER_DRIVER");
        }
        unsetenv("WAYLAND_DISPLAY");
        WindowConfig config;
        config.assetsDir = assets.str();
        config.dataDir = data.str();
        std::string error;
        auto app = WindowApp::create(config, error);
        if (!app) {
            std::fprintf(stderr, "no window: %s\n", error.c_str());
            std::_Exit(2);
        }
        app->world().log().setSink({});
        Node* canvas = app->world().createNode("Canvas");
        canvas->size = Canvas::kReferenceResolution;
        canvas->addComponent<Canvas>();
        Canvas::updateAll(app->world(), app->screenSize());
        Node* pic = app->world().createNode("pic", canvas);
        pic->size = {400, 400};
        pic->addComponent<Image>("quad");
        Node* text = app->world().createNode("text", canvas);
        text->size = {600, 100};
        text->addComponent<TextLabel>("GlyphMill", 60.0f);
        app->step(1.0 / 60);
        return app;
    }

    // Runs `xdotool COMMAND <the window> ARGS`.
    static bool xdotool(WindowApp& app, const std::string& command, const std::string& args = "") {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(app.window(), &info) || info.subsystem != SDL_SYSWM_X11) {
            return false;
        }
        const std::string line = "xdotool " + command + " " +
                                 std::to_string(static_cast<unsigned long>(info.info.x11.window)) +
                                 " " + args + " >/dev/null 2>&1";
        return std::system(line.c_str()) == 0;
    }

    // Steps until `done` holds, for at most `ms` milliseconds.
    template <typename F> static bool stepUntil(WindowApp& app, F done, int ms = 5000) {
        const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(ms);
        while (SDL_GetTicks64() < until) {
            app.step();
            if (done()) {
                return true;
            }
            SDL_Delay(10);
        }
        return false;
    }

    test::TempDir assets;
    test::TempDir data;
    std::unique_ptr<test::VirtualDisplay> display;
};

TEST_F(RealDisplayTest, OpenGlOnASoftwareRasteriserGivesWayToTheSoftwarePath) {
    const auto child = [&] {
        auto app = open();
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(app->renderer().sdl(), &info);
        bool ok = true;
        if (std::string(info.name) != "software") {
            std::fprintf(stderr, "the window draws with SDL's %s renderer\n", info.name);
            ok = false;
        }
        bool said = false;
        for (const LogLine& l : app->world().log().lines()) {
            said = said || l.text.rfind("drawing in software: ", 0) == 0;
        }
        if (!said) {
            std::fprintf(stderr, "no line says why the window draws in software\n");
            ok = false;
        }
        if (app->framesDrawn() != 1) {
            std::fprintf(stderr, "the first frame was not drawn\n");
            ok = false;
        }
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// The window system may hand the window any size (here another program resizes it, as
// no window manager stops it doing); the game draws nothing past its bounds and asks for
// its largest size back: in software and with OpenGL (picked by name) alike.
TEST_F(RealDisplayTest, AWindowResizedPastItsBoundsIsNotDrawnAtThatSize) {
    const auto resized = [&](const char* renderer) {
        auto app = open(renderer);
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(app->renderer().sdl(), &info);
        if (renderer && std::string(info.name) != renderer) {
            std::fprintf(stderr, "drawn with %s, not %s\n", info.name, renderer);
            std::_Exit(4);
        }
        if (!xdotool(*app, "windowsize", "32767 32767")) {
            std::fprintf(stderr, "xdotool failed\n");
            std::_Exit(3);
        }
        const std::uint64_t before = app->framesDrawn();
        // The oversize comes, is refused, and the window comes back within bounds.
        const bool refused = stepUntil(
            *app, [&] { return !app->drawable(); }, 3000);
        const bool back =
            stepUntil(*app, [&] { return app->drawable() && app->framesDrawn() > before; });
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(app->window(), &w, &h);
        const Vec2 drawn = app->screenSize();
        bool ok = refused && back && w <= WindowSize::kMaxSide && h <= WindowSize::kMaxSide &&
                  drawn.x <= WindowSize::kMaxSide && drawn.y <= WindowSize::kMaxSide;
        std::fprintf(stderr, "refused %d, back %d, window %d x %d, drawn %g x %g\n", refused, back,
                     w, h, drawn.x, drawn.y);
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(resized(nullptr), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(resized("opengl"), ::testing::ExitedWithCode(0), "");
}

// Unmapped (what minimising does on X), the window stops drawing; mapped again, it draws.
TEST_F(RealDisplayTest, AnUnmappedWindowDrawsNothingUntilMappedAgain) {
    const auto child = [&] {
        auto app = open();
        bool ok = xdotool(*app, "windowunmap --sync");
        const bool hidden = ok && stepUntil(*app, [&] { return !app->drawable(); });
        const std::uint64_t drawn = app->framesDrawn();
        for (int i = 0; i < 10; ++i) {
            app->step();
            SDL_Delay(10);
        }
        const bool still = app->framesDrawn() == drawn && app->world().appPaused();
        ok = ok && xdotool(*app, "windowmap --sync");
        const bool back =
            ok && stepUntil(*app, [&] { return app->drawable() && app->framesDrawn() > drawn; });
        std::fprintf(stderr, "hidden %d, nothing drawn and paused %d, back %d\n", hidden, still,
                     back);
        std::_Exit(hidden && still && back ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace glyph
