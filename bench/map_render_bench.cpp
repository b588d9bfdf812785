// Drawing the stress map (support/StressMap.h: 300 buildings, 300 links of about 20
// segments, some 1,000 letter tokens) whole on a 1080 x 1920 screen, the map zoomed out so
// every building shows:
// - SoftwareFrame: one frame with SDL's software renderer into memory, as screenshots and
//   machines without a GPU draw it (the game advances a frame between drawings, untimed),
//   with the renderer's copying threads (/-1) and with none (/0);
// - SoftwareZoomSweep: the same while a pinch zooms the map in and out, a new scale every
//   frame, after one pinch that fills the cache with the size steps (the first pinch
//   rasterises them; arg 0 times that one instead), with the picture cache's size at the
//   end.
// The software frame also counts its heap allocations (operator new, and malloc with SDL's
// own), which must be 0.
// - WindowFrame: one drawn and presented frame of a window with the renderer the game's
//   window picks (SDL_RENDER_DRIVER picks another).
// GLYPH_MAP_RENDER_PNG=<file> writes the software frame as a PNG to look at, and the
// window's as <file>.window.png.
#include "support/CountingMalloc.h"
#include "support/CountingNew.h"
#include "support/RenderAssets.h"
#include "support/StressMap.h"

#include "platform/core/World.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/ui/Image.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace glyph;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
// The stress map spans about 3,000 map units; this scale fits it into the screen's width.
constexpr float kWholeMap = 0.35f;

void zoomTo(test::StressMap& map, float scale) {
    map.gm->mapHolder->setLocalPosition({0, 0, 0});
    map.gm->mapHolder->setLocalScale({scale, scale, 1});
}

// One map for every benchmark: filling its links takes 40 s of game time.
std::unique_ptr<test::StressMap>& sharedMap() {
    static std::unique_ptr<test::StressMap> map;
    return map;
}

test::StressMap& stressMap() {
    auto& map = sharedMap();
    if (!map) {
        map = std::make_unique<test::StressMap>();
        for (int i = 0; i < 2400; ++i) {
            map->world().frame(test::HeadlessScene::kFrame);
        }
    }
    zoomTo(*map, kWholeMap);
    return *map;
}

struct TreeCount {
    double nodes = 0, active = 0, images = 0;
};
void countTree(const Node& n, bool on, TreeCount& c) {
    on = on && n.activeSelf();
    c.nodes += 1;
    c.active += on;
    for (const auto& comp : n.components()) {
        c.images += on && dynamic_cast<const Image*>(comp.get()) && comp->enabled();
    }
    for (const auto& child : n.children()) {
        countTree(*child, on, c);
    }
}

void cacheCounters(benchmark::State& state, Renderer& r) {
    state.counters["pictures_cached"] = static_cast<double>(r.pictures().size());
    state.counters["picture_cache_mb"] =
        static_cast<double>(r.pictures().bytes()) / (1024.0 * 1024.0);
}

void SoftwareFrame(benchmark::State& state) {
    test::StressMap& map = stressMap();
    OffscreenRenderer out(test::renderAssets(), map.world().log());
    std::string error;
    // Warms the caches over 5 s of play: sizes settle over two frames, and buildings that
    // pulse as letters pass pass through all their sizes.
    for (int i = 0; i < 300; ++i) {
        map.world().frame(test::HeadlessScene::kFrame);
        if (!out.render(map.world(), kWidth, kHeight, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    if (state.range(0) >= 0) {
        out.renderer()->setSoftWorkers(static_cast<int>(state.range(0)));
        out.render(map.world(), kWidth, kHeight, error);
    }
    if (const char* png = std::getenv("GLYPH_MAP_RENDER_PNG")) {
        out.writePng(png, error);
    }
    heapcount::allocations = 0;
    heapcount::mallocs = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        map.world().frame(test::HeadlessScene::kFrame);
        state.ResumeTiming();
        heapcount::counting = true;
        out.render(map.world(), kWidth, kHeight, error);
        heapcount::counting = false;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(heapcount::allocations) / static_cast<double>(frames);
    state.counters["mallocs_per_frame"] =
        static_cast<double>(heapcount::mallocs) / static_cast<double>(frames);
    cacheCounters(state, *out.renderer());
    state.counters["tokens"] = static_cast<double>(map.tokens());
    TreeCount tree;
    countTree(map.world().root(), true, tree);
    state.counters["nodes"] = tree.nodes;
    state.counters["active_nodes"] = tree.active;
    state.counters["images"] = tree.images;
}
// Arg: copying threads beside the drawing one (-1: the renderer's own choice).
BENCHMARK(SoftwareFrame)->Arg(-1)->Arg(0)->Unit(benchmark::kMillisecond);

// A pinch: from the whole map to three times closer and back in 120 frames, every frame a
// new scale, as fingers move.
void SoftwareZoomSweep(benchmark::State& state) {
    test::StressMap& map = stressMap();
    OffscreenRenderer out(test::renderAssets(), map.world().log());
    std::string error;
    if (!out.render(map.world(), kWidth, kHeight, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int frame = 0;
    const auto pinch = [&] {
        const float t = static_cast<float>(frame++ % 120) / 120.0f;
        zoomTo(map, kWholeMap * (1 + 2 * std::sin(t * 3.14159265f)));
        map.world().frame(test::HeadlessScene::kFrame);
    };
    if (state.range(0) != 0) {
        for (int i = 0; i < 120; ++i) {
            pinch();
            out.render(map.world(), kWidth, kHeight, error);
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        pinch();
        state.ResumeTiming();
        out.render(map.world(), kWidth, kHeight, error);
    }
    cacheCounters(state, *out.renderer());
    zoomTo(map, kWholeMap);
}
BENCHMARK(SoftwareZoomSweep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void WindowFrame(benchmark::State& state) {
    test::StressMap& map = stressMap();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window =
        SDL_CreateWindow("map render bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         kWidth, kHeight, SDL_WINDOW_HIDDEN);
    // The renderer the game's window would draw with (SDL_RENDER_DRIVER picks another).
    SDL_Renderer* sdl = window ? RendererChoice::create(window, map.world().log()) : nullptr;
    if (!sdl) {
        state.SkipWithError((std::string("no renderer: ") + SDL_GetError()).c_str());
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    {
        Renderer r(sdl, test::renderAssets(), map.world().log());
        for (int i = 0; i < 3; ++i) {
            r.draw(map.world());
            SDL_RenderPresent(sdl);
        }
        for (auto _ : state) {
            state.PauseTiming();
            map.world().frame(test::HeadlessScene::kFrame);
            state.ResumeTiming();
            r.draw(map.world());
            SDL_RenderPresent(sdl);
        }
        cacheCounters(state, r);
        if (const char* png = std::getenv("GLYPH_MAP_RENDER_PNG")) {
            // What the window shows, read back: <file>.window.png.
            r.draw(map.world());
            SDL_Surface* shot =
                SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
            std::string error;
            if (shot && SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                             shot->pitch) == 0) {
                savePng(shot, std::string(png) + ".window.png", error);
            }
            SDL_FreeSurface(shot);
        }
    }
    state.SetLabel(std::string(info.name) + " on " + SDL_GetCurrentVideoDriver());
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(WindowFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedMap().reset();
    test::removeRenderAssets();
    return 0;
}
