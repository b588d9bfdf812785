// A frame's new pictures rasterised together on threads before it is drawn: the same
// rasters and pixels as made one by one where the drawing meets them, and a picture's
// natural size read from its root element the same as from the whole drawing.
#include "SdlTestSupport.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/Renderer.h"
#include "platform/ui/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace glyph {
namespace {

constexpr int kN = 240;

const char* kOddSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="36" viewBox="0 0 60 36">)"
    R"(<rect x="0" y="0" width="12" height="36" fill="#e02020"/>)"
    R"(<path d="M20 2 L58 2 L58 20 Z" fill="#3050f0"/>)"
    R"(<circle cx="30" cy="14" r="6.5" fill="#f0d020" fill-opacity="0.7"/>)"
    R"(</svg>)";

// No viewBox: rasterised to cover and stretched.
const char* kPlainSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="50">)"
                        R"(<ellipse cx="15" cy="25" rx="14" ry="24" fill="#40a040"/></svg>)";

// The picture's size as SDL_image reads the whole file.
Vec2 sizeOfWholeDrawing(const std::string& text) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    if (!s) {
        return {};
    }
    const Vec2 size{static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_FreeSurface(s);
    return size;
}

class PicturePrefetchTest : public ::testing::Test {
protected:
    PicturePrefetchTest() {
        test::makeTestAssets(assets.path());
        test::writeFile(assets.path() / "Pictures" / "odd.svg", kOddSvg);
        test::writeFile(assets.path() / "Pictures" / "plain.svg", kPlainSvg);
        log.setSink({});
        world.log().setSink({});
        surface = SDL_CreateRGBSurfaceWithFormat(0, kN, kN, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
    }
    ~PicturePrefetchTest() override {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    std::size_t errors(const Log& l) const {
        return static_cast<std::size_t>(
            std::count_if(l.lines().begin(), l.lines().end(),
                          [](auto& x) { return x.level == LogLevel::Error; }));
    }

    test::TempDir assets;
    Log log;
    World world;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
};

struct RootCase {
    const char* name;
    const char* svg;
};

void PrintTo(const RootCase& c, std::ostream* os) {
    *os << c.name;
}

class NaturalSizeTest : public PicturePrefetchTest,
                        public ::testing::WithParamInterface<RootCase> {};

// Read from the root element alone, the size must be nanosvg's for the whole file, also
// where the shapes or a second <svg> would decide it.
TEST_P(NaturalSizeTest, SameAsTheWholeDrawing) {
    const std::string svg = GetParam().svg;
    test::writeFile(assets.path() / "Pictures" / "p.svg", svg);
    PictureCache cache(sdl, (assets.path() / "Pictures").string(), log);
    const Vec2 whole = sizeOfWholeDrawing(svg);
    ASSERT_GT(whole.x, 0);
    const Vec2 got = cache.naturalSize("p");
    EXPECT_EQ(got.x, whole.x);
    EXPECT_EQ(got.y, whole.y);
    EXPECT_EQ(errors(log), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Roots, NaturalSizeTest,
    ::testing::Values(
        RootCase{"SizeAndViewBox", kOddSvg}, RootCase{"NoViewBox", kPlainSvg},
        RootCase{"ViewBoxOnly", R"(<svg viewBox="0 0 50 20"><rect width="9" height="9"/></svg>)"},
        RootCase{"Units", R"(<svg width="1in" height="0.5in" viewBox="0 0 10 5"><rect width="3" )"
                          R"(height="3"/></svg>)"},
        RootCase{"PxUnits", R"(<svg width="31px" height="17px"><rect width="3" height="3"/>)"
                            R"(</svg>)"},
        RootCase{"SingleQuoted", R"(<svg width='48' height='16' viewBox='0 0 4 2'><rect )"
                                 R"(width="3" height="3"/></svg>)"},
        RootCase{"PaddedNumbers", R"(<svg width=" 40 " height="40.0"><rect width="3" )"
                                  R"(height="3"/></svg>)"},
        RootCase{"PaddedViewBox", R"(<svg viewBox=" 1 2 50 20"><rect width="3" height="3"/>)"
                                  R"(</svg>)"},
        RootCase{"FractionalSize",
                 R"(<svg width="33.4" height="12.2"><rect width="3" height="3"/></svg>)"},
        RootCase{"SelfClosing", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" )"
                                R"(height="20"/>)"},
        RootCase{"DeclarationFirst",
                 R"(<?xml version="1.0"?><!-- a > inside --><svg width="44" height="22">)"
                 R"(<rect width="3" height="3"/></svg>)"},
        RootCase{"SizeFromShapes", R"(<svg viewBox="0 0 0 0"><rect x="5" y="5" width="25" )"
                                   R"(height="15"/></svg>)"},
        RootCase{"NestedSvg", R"(<svg width="40" height="40"><svg width="90" height="70">)"
                              R"(<rect width="3" height="3"/></svg></svg>)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every picture the game ships.
TEST_F(PicturePrefetchTest, NaturalSizeOfEveryShippedPicture) {
    const std::filesystem::path dir = std::filesystem::path(GLYPH_SOURCE_DIR) / "assets/Pictures";
    PictureCache cache(sdl, dir.string(), log);
    int seen = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(dir)) {
        if (f.path().extension() != ".svg") {
            continue;
        }
        std::ifstream in(f.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string name = f.path().lexically_relative(dir).replace_extension().string();
        const Vec2 whole = sizeOfWholeDrawing(text.str());
        const Vec2 got = cache.naturalSize(name);
        EXPECT_EQ(got.x, whole.x) << name;
        EXPECT_EQ(got.y, whole.y) << name;
        ++seen;
    }
    EXPECT_GT(seen, 0);
    EXPECT_EQ(errors(log), 0u);
}

struct Ask {
    const char* name;
    int w, h, pose;
};

// Asked for ahead and made on threads, every raster is the one turned() makes by itself,
// down to the pixel, and the frame then finds them all; a missing or unreadable picture
// still says so once and is the magenta square. The same picture twice in one pose makes
// the second a stand-in at its size step, both ways.
TEST_F(PicturePrefetchTest, PrefetchedRastersAreTheSerialOnes) {
    const std::vector<Ask> asks = {
        {"odd", 60, 36, 0},     {"odd", 97, 41, 1},   {"odd", 97, 41, 5},    {"odd", 33, 20, 0},
        {"quad", 120, 120, 2},  {"quad", 7, 3, 6},    {"plain", 61, 77, 3},  {"plain", 61, 77, 3},
        {"missing", 20, 20, 0}, {"missing", 9, 9, 1}, {"broken", 40, 40, 0}, {"odd", 5000, 80, 4},
        {"quad", 64, 64, 7},    {"quad", 0, 12, 0},
    };
    PictureCache serial(sdl, (assets.path() / "Pictures").string(), log);
    serial.setKeepSoftCopies(true);
    Log threadedLog;
    threadedLog.setSink({});
    PictureCache threaded(sdl, (assets.path() / "Pictures").string(), threadedLog);
    threaded.setKeepSoftCopies(true);

    for (const Ask& a : asks) {
        threaded.want(a.name, a.w, a.h, a.pose);
    }
    threaded.prefetch(4);
    const std::size_t made = threaded.size();
    EXPECT_GT(made, 5u);
    for (const Ask& a : asks) {
        SCOPED_TRACE(std::string(a.name) + " " + std::to_string(a.w) + "x" + std::to_string(a.h) +
                     " pose " + std::to_string(a.pose));
        const PictureCache::Raster s = serial.turned(a.name, a.w, a.h, a.pose);
        const PictureCache::Raster t = threaded.turned(a.name, a.w, a.h, a.pose);
        EXPECT_EQ(t.placeholder, s.placeholder);
        EXPECT_EQ(t.exact, s.exact);
        EXPECT_EQ(t.w, s.w);
        EXPECT_EQ(t.h, s.h);
        ASSERT_EQ(t.soft != nullptr, s.soft != nullptr);
        if (s.soft) {
            EXPECT_EQ(t.soft->pixels, s.soft->pixels);
        }
    }
    EXPECT_EQ(threaded.size(), made) << "the frame rasterised something not made ahead";
    EXPECT_EQ(threaded.size(), serial.size());
    EXPECT_EQ(threaded.bytes(), serial.bytes());
    EXPECT_EQ(errors(threadedLog), 2u); // missing, broken
    EXPECT_EQ(errors(log), 2u);
}

// Whole frames: a first frame and a pinch (new sizes every frame, where the stand-ins come
// in), drawn with the new pictures made ahead on threads or where they are met, on a
// software target and through SDL's textures.
TEST_F(PicturePrefetchTest, PrefetchedFramesAreTheSerialOnes) {
    Node* board = world.createNode("board");
    board->setLocalPosition({kN / 2.0f, kN / 2.0f, 0});
    const char* names[] = {"odd", "quad", "plain", "missing"};
    for (int i = 0; i < 40; ++i) {
        Node* n = world.createNode("pic");
        n->setParent(board, false);
        n->setLocalPosition({static_cast<float>((i * 37) % 200 - 100),
                             static_cast<float>((i * 53) % 200 - 100), 0});
        n->size = {20.0f + static_cast<float>(i % 6) * 9, 14.0f + static_cast<float>(i % 4) * 11};
        n->setLocalRotation(i % 13 == 0 ? 25.0f : 90.0f * static_cast<float>(i % 4));
        n->setLocalScale({i % 3 ? 1.0f : -1.0f, 1, 1});
        auto* image = n->addComponent<Image>(names[i % 4]);
        image->preserveAspect = i % 5 == 0;
    }
    const auto drawWith = [&](int threads, bool target) {
        std::vector<std::uint32_t> px;
        world.log().clear();
        {
            Renderer r(sdl, assets.str(), world.log(), target ? surface : nullptr);
            r.setPrefetchThreads(threads);
            for (int frame = 0; frame < 6; ++frame) {
                const float k = 1.0f + 0.07f * static_cast<float>(frame);
                board->setLocalScale({k, k, 1});
                r.draw(world);
                SDL_RenderFlush(sdl);
                const auto* p = static_cast<const std::uint32_t*>(surface->pixels);
                px.insert(px.end(), p, p + kN * (surface->pitch / 4));
            }
        }
        EXPECT_EQ(errors(world.log()), 1u) << "one line for the missing picture";
        return px;
    };
    for (bool target : {true, false}) {
        SCOPED_TRACE(target ? "software target" : "SDL's textures");
        const std::vector<std::uint32_t> serial = drawWith(0, target);
        EXPECT_EQ(drawWith(4, target), serial);
        EXPECT_EQ(drawWith(1, target), serial);
    }
}

} // namespace
} // namespace glyph
