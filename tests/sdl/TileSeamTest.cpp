// Pictures that meet edge to edge (the map's backdrop tiles) are drawn without a line, gap or
// overlap between them at any scale and position: the tiled drawing has the very pixels of
// one picture drawn over the whole area, by either backend.
#include "SdlTestSupport.h"

#include "platform/core/World.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/Renderer.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace glyph {
namespace {

constexpr int kW = 320, kH = 240;
constexpr int kTiles = 6;              // a row and a column of tiles
constexpr float kTile = 40;            // a tile's side in units
constexpr Color kBackdrop{1, 1, 0, 1}; // what a seam would show
// The tile: one flat colour over its whole face, reaching past its edges as the map's tile
// does, so the rasteriser covers the edge pixels whole.
constexpr const char* kTileSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50" viewBox="0 0 50 50">)"
    R"(<rect x="-1" y="-1" width="52" height="52" fill="#2e3858"/></svg>)";

struct Backend {
    const char* name;
    Uint32 format; // ARGB8888: copied straight by the game's threads; ABGR8888: drawn by SDL
};

void PrintTo(const Backend& b, std::ostream* os) {
    *os << b.name;
}

// A software renderer drawing into a surface of the backend's format.
class Target {
public:
    Target(Uint32 format, const std::string& assets, Log& log) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
        sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (sdl_) {
            renderer_ = std::make_unique<Renderer>(sdl_, assets, log, surface_);
            renderer_->background = kBackdrop;
            renderer_->setPrefetchThreads(0);
        }
    }
    ~Target() {
        renderer_.reset();
        if (sdl_) {
            SDL_DestroyRenderer(sdl_);
        }
        SDL_FreeSurface(surface_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    bool ready() const { return renderer_ != nullptr; }
    void draw(const World& world) { renderer_->draw(world); }
    Rgba pixel(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        Rgba c;
        SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], surface_->format, &c.r, &c.g, &c.b,
                    &c.a);
        return c;
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

class TileSeamTest : public ::testing::TestWithParam<Backend> {
protected:
    TileSeamTest() {
        test::makeTestAssets(assets.path());
        test::writeFile(assets.path() / "Pictures" / "tile.svg", kTileSvg);
        world.log().setSink({});
        map = world.createNode("map");
        tiles = world.createNode("tiles", map);
        for (int row = 0; row < kTiles; ++row) {
            for (int col = 0; col < kTiles; ++col) {
                Node* t = world.createNode("tile", tiles);
                t->size = {kTile, kTile};
                t->setLocalPosition({kTile * (static_cast<float>(col) + 0.5f - kTiles / 2.0f),
                                     kTile * (static_cast<float>(row) + 0.5f - kTiles / 2.0f), 0});
                t->addComponent<Image>("tile");
            }
        }
        whole = world.createNode("whole", map);
        whole->size = {kTile * kTiles, kTile * kTiles};
        whole->addComponent<Image>("tile");
    }

    // The pixels of the tiled drawing that differ from one picture over the whole area.
    std::string seams(Target& target, const Target& reference) {
        std::ostringstream out;
        int n = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const Rgba got = target.pixel(x, y), want = reference.pixel(x, y);
                if (!(got == want) && n++ < 3) {
                    out << " (" << x << ", " << y << ") is " << int(got.r) << "," << int(got.g)
                        << "," << int(got.b) << " for " << int(want.r) << "," << int(want.g) << ","
                        << int(want.b) << ";";
                }
            }
        }
        return n == 0 ? std::string() : std::to_string(n) + " pixels differ:" + out.str();
    }

    test::TempDir assets;
    World world;
    Node* map = nullptr;
    Node* tiles = nullptr;
    Node* whole = nullptr;
};

// As a pinch goes through the zooms: each new size drawn first by the stand-in stretched from
// the nearest raster, then, drawn again, by its own exact raster. The map's place has a
// fraction of a pixel, as a pan leaves it.
TEST_P(TileSeamTest, TilesMeetWithoutSeamsAtEveryZoom) {
    Target tiled(GetParam().format, assets.str(), world.log());
    Target reference(GetParam().format, assets.str(), world.log());
    ASSERT_TRUE(tiled.ready() && reference.ready()) << SDL_GetError();
    constexpr float kScales[] = {0.31f, 0.5f, 0.77f, 1, 1.1f, 1.33f, 1.61f, 2.36f, 2.9f, 3.7f};
    constexpr Vec2 kPlaces[] = {{160.3f, 120.6f}, {161.5f, 119.5f}, {97.27f, 143.71f}};
    for (const Vec2 at : kPlaces) {
        for (const float s : kScales) {
            map->setLocalPosition({at, 0});
            map->setLocalScale({s, s, 1});
            tiles->setActive(false);
            whole->setActive(true);
            reference.draw(world);
            tiles->setActive(true);
            whole->setActive(false);
            for (const char* drawing : {"stretched stand-in", "exact raster"}) {
                tiled.draw(world);
                EXPECT_EQ(seams(tiled, reference), "")
                    << "scale " << s << " at (" << at.x << ", " << at.y << "), " << drawing;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TileSeamTest,
                         ::testing::Values(Backend{"Straight", SDL_PIXELFORMAT_ARGB8888},
                                           Backend{"ViaSdl", SDL_PIXELFORMAT_ABGR8888}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
