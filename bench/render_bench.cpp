// Drawing cost of the SDL backend: one offscreen frame of a busy 1080 x 1920 scene with the
// software renderer, and how long the window takes from process start to its first frame.
#include "platform/core/World.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/WindowApp.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "scene/Scene.h"
#include "support/RenderAssets.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& benchAssets() {
    return glyph::test::renderAssets();
}

// Seconds since this process started, from the kernel's record (10 ms resolution).
double secondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    // Fields after the name start at 3 (state); starttime is field 22.
    for (int i = 3; i < 22 && rest >> field;) {
        ++i;
    }
    unsigned long long startTicks = 0;
    rest >> startTicks;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowSeconds = now.tv_sec + now.tv_nsec * 1e-9;
    return nowSeconds - static_cast<double>(startTicks) / sysconf(_SC_CLK_TCK);
}

void buildBusyScene(glyph::World& world) {
    using namespace glyph;
    Node* canvas = world.createNode("Canvas");
    canvas->size = Canvas::kReferenceResolution;
    canvas->addComponent<Canvas>()->updateFromScreen({1080, 1920});
    for (int i = 0; i < 500; ++i) {
        Node* n = world.createNode("img" + std::to_string(i), canvas);
        n->setLocalPosition({static_cast<float>((i * 97) % 1000 - 500),
                             static_cast<float>((i * 131) % 1800 - 900), 0});
        n->size = {90, 90};
        n->setLocalRotation(i % 5 == 0 ? static_cast<float>(i % 360) : 0.0f);
        if (i % 7 == 0) {
            n->setLocalScale({-1, 1, 1});
        }
        n->addComponent<Image>(i % 4 == 0 ? std::string()
                                          : "Letters/letter_" + std::to_string(1 + i % 12),
                               Color{1, 1, 1, i % 3 == 0 ? 0.6f : 1.0f});
    }
    for (int i = 0; i < 100; ++i) {
        Node* n = world.createNode("label" + std::to_string(i), canvas);
        n->setLocalPosition({static_cast<float>((i * 53) % 800 - 400),
                             static_cast<float>((i * 71) % 1700 - 850), 0});
        n->size = {300, 60};
        n->addComponent<TextLabel>("Level " + std::to_string(i + 1), 40.0f);
    }
}

void BM_OffscreenFrame500Images100Labels(benchmark::State& state) {
    glyph::World world;
    world.log().setSink({});
    buildBusyScene(world);
    glyph::OffscreenRenderer renderer(benchAssets(), world.log());
    std::string error;
    if (!renderer.render(world, 1080, 1920, error)) { // warms the picture and text caches
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        renderer.render(world, 1080, 1920, error);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OffscreenFrame500Images100Labels)->Unit(benchmark::kMillisecond);

// The window's start: SDL, the window (dummy driver), services, the game's scene and the
// first drawn frame, as glyphmill does it.
std::unique_ptr<glyph::WindowApp> startWindow(const std::string& dataDir) {
    glyph::WindowConfig config;
    config.hidden = true;
    config.assetsDir = benchAssets();
    config.dataDir = dataDir;
    std::string error;
    auto app = glyph::WindowApp::create(config, error);
    if (!app) {
        return app;
    }
    app->world().log().setSink({});
    glyph::SceneContext scene{app->world(), app->screenSize(), nullptr};
    (void)glyph::buildScene(scene);
    app->step(1.0 / 60);
    return app;
}

// Measured in main before any benchmark runs, so nothing else has warmed anything.
double gStartToFirstFrame = -1;

void BM_WindowStartToFirstFrame(benchmark::State& state) {
    const std::string dataDir = benchAssets() + "/data";
    for (auto _ : state) {
        auto app = startWindow(dataDir);
        if (!app) {
            state.SkipWithError("no window");
            return;
        }
    }
    // From this process's start (kernel record, 10 ms steps) to its first drawn frame.
    state.counters["process_start_to_first_frame_ms"] = gStartToFirstFrame * 1000.0;
}
BENCHMARK(BM_WindowStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    {
        auto app = startWindow(benchAssets() + "/data");
        gStartToFirstFrame = app ? secondsSinceProcessStart() : -1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    glyph::test::removeRenderAssets();
    return 0;
}
