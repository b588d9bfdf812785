// Heap allocations of the window's steady frame, counted as malloc calls (SDL's and the C
// libraries' too, operator new's among them) and as operator new alone: the game's scene
// in a WindowApp on SDL's software renderer (dummy video driver), on the home screen
// (`Home`) and on level 10 (`Level/10`), at two window sizes, after 300 frames to warm
// up. Every figure must be 0. SDL_VIDEODRIVER=x11 (with a DISPLAY) draws in a real window
// instead, where SDL's present adds the 3 mallocs of libxcb's reply records.
//
//   build/rel/bench/window_frame_allocs
//
// To see where one comes from: gdb, `break countedMalloc`, `bt`.
#include "support/CountingMalloc.h"
#include "support/CountingNew.h"

#include "platform/core/World.h"
#include "platform/sdl/WindowApp.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

using glyph::heapcount::allocations;
using glyph::heapcount::counting;
using glyph::heapcount::mallocs;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kWarmFrames = 300;

std::string assetsDir() {
    // The build's assets, beside the bench folder.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "assets")
        .string();
}

void steadyFrames(benchmark::State& state, std::optional<int> level, int width) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("glyph-frame-allocs-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    glyph::WindowConfig config;
    config.hidden = true;
    config.width = width;
    config.height = width * 16 / 9;
    config.assetsDir = assetsDir();
    config.dataDir = data.string();
    config.seed = 1;
    std::string error;
    auto app = glyph::WindowApp::create(config, error);
    if (!app) {
        state.SkipWithError(error.c_str());
        return;
    }
    app->world().log().setSink({});
    glyph::SceneContext scene{app->world(), app->screenSize(), nullptr};
    scene.startLevel = level;
    if (auto failed = glyph::buildScene(scene)) {
        state.SkipWithError(failed->c_str());
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i) {
        app->step(kFrame);
    }
    mallocs = 0;
    allocations = 0;
    long frames = 0;
    const std::uint64_t drawnBefore = app->framesDrawn();
    for (auto _ : state) {
        counting = true;
        app->step(kFrame);
        counting = false;
        ++frames;
    }
    state.counters["mallocs_per_frame"] =
        static_cast<double>(mallocs.load()) / static_cast<double>(frames);
    state.counters["news_per_frame"] =
        static_cast<double>(allocations.load()) / static_cast<double>(frames);
    state.counters["drawn_per_frame"] =
        static_cast<double>(app->framesDrawn() - drawnBefore) / static_cast<double>(frames);
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

// Argument: the window's width; its height is 16:9 to that.
void Home(benchmark::State& state) {
    steadyFrames(state, std::nullopt, static_cast<int>(state.range(0)));
}
BENCHMARK(Home)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond)->Iterations(300);

// Arguments: the level, the window's width.
void Level(benchmark::State& state) {
    steadyFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(Level)->Args({10, 540})->Args({10, 1080})->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
