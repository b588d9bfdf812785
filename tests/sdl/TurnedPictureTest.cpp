// Pictures kept turned and at their exact size: the same pixels as turning the upright
// drawing, a cache that stays bounded while a pinch changes the size every frame, and warm
// frames that allocate nothing.
#include "SdlTestSupport.h"
#include "support/CountingMalloc.h"
#include "support/CountingNew.h"

#include "platform/anim/ParticleEffect.h"
#include "platform/core/World.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/TextLabel.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace glyph {
namespace {

constexpr int kN = 200; // a square canvas, so every turn of it is the canvas again

// Nothing in it looks the same turned or mirrored: an L, a slanted edge, a soft dot off
// centre, each in its own colour.
const char* kOddSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="36" viewBox="0 0 60 36">)"
    R"(<rect x="0" y="0" width="12" height="36" fill="#e02020"/>)"
    R"(<rect x="0" y="26" width="44" height="10" fill="#20c040"/>)"
    R"(<path d="M20 2 L58 2 L58 20 Z" fill="#3050f0"/>)"
    R"(<circle cx="30" cy="14" r="6.5" fill="#f0d020" fill-opacity="0.7"/>)"
    R"(</svg>)";

using Pixels = std::vector<Rgba>;

class TurnedPictureTest : public ::testing::Test {
protected:
    TurnedPictureTest() {
        test::makeTestAssets(assets.path());
        test::writeFile(assets.path() / "Pictures" / "odd.svg", kOddSvg);
        world.log().setSink({});
    }

    Node* picture(const char* name, Vec2 at, Vec2 size, const char* svg = "odd") {
        Node* n = world.createNode(name);
        n->setLocalPosition({at, 0});
        n->size = size;
        n->addComponent<Image>(svg);
        return n;
    }

    static Pixels grab(const OffscreenRenderer& out) {
        Pixels p(static_cast<std::size_t>(kN * kN));
        for (int y = 0; y < kN; ++y) {
            for (int x = 0; x < kN; ++x) {
                p[static_cast<std::size_t>(y * kN + x)] = out.pixel(x, y);
            }
        }
        return p;
    }
    Pixels draw(OffscreenRenderer& out) {
        std::string error;
        EXPECT_TRUE(out.render(world, kN, kN, error)) << error;
        return grab(out);
    }
    // Drawn with SDL's own copy of the turned texture, as a window's renderer draws it.
    Pixels drawWithTextures() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kN, kN, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
        Pixels p(static_cast<std::size_t>(kN * kN));
        {
            Renderer r(sdl, assets.str(), world.log()); // no target: SDL copies everything
            r.pictures().setExactAtOnce(true);
            r.background = {0, 0, 0, 1};
            r.draw(world);
            SDL_RenderFlush(sdl);
            for (int y = 0; y < kN; ++y) {
                const auto* row = static_cast<const std::uint32_t*>(s->pixels) + y * (s->pitch / 4);
                for (int x = 0; x < kN; ++x) {
                    Rgba& o = p[static_cast<std::size_t>(y * kN + x)];
                    SDL_GetRGBA(row[x], s->format, &o.r, &o.g, &o.b, &o.a);
                }
            }
        }
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(s);
        return p;
    }
    std::unique_ptr<OffscreenRenderer> renderer(bool exactAtOnce) {
        auto out = std::make_unique<OffscreenRenderer>(assets.str(), world.log());
        out->setExactAtOnce(exactAtOnce);
        std::string error;
        EXPECT_TRUE(out->render(world, kN, kN, error)) << error;
        out->renderer()->background = {0, 0, 0, 1};
        return out;
    }

    test::TempDir assets;
    World world;
};

struct TurnCase {
    const char* name;
    int quarterTurns; // anticlockwise, as the node's rotation
    bool mirrored;    // the node's x scale is -1
};

void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.name;
}

class TurnedPoseTest : public TurnedPictureTest, public ::testing::WithParamInterface<TurnCase> {};

// The upright drawing mirrored about the canvas's middle column and turned about its centre
// by the test's own arithmetic must give the renderer's turned drawing pixel for pixel, on
// a software target and through SDL's copy of the turned texture alike.
TEST_P(TurnedPoseTest, SameAsTheUprightDrawingTurned) {
    const TurnCase& c = GetParam();
    Node* n = picture("pic", {100, 100}, {60, 36});
    auto out = renderer(true);
    const Pixels upright = draw(*out);
    const Pixels uprightWithTextures = drawWithTextures();

    n->setLocalScale({c.mirrored ? -1.0f : 1.0f, 1, 1});
    n->setLocalRotation(90.0f * static_cast<float>(c.quarterTurns));
    const auto turn = [&](const Pixels& from) {
        Pixels to(from.size());
        for (int y = 0; y < kN; ++y) {
            for (int x = 0; x < kN; ++x) {
                int tx = c.mirrored ? kN - 1 - x : x, ty = y;
                for (int q = 0; q < c.quarterTurns; ++q) { // anticlockwise on screen
                    const int px = tx;
                    tx = ty;
                    ty = kN - 1 - px;
                }
                to[static_cast<std::size_t>(ty * kN + tx)] =
                    from[static_cast<std::size_t>(y * kN + x)];
            }
        }
        return to;
    };
    const auto mismatches = [](const Pixels& got, const Pixels& want) {
        int bad = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            bad += !(got[i] == want[i]);
        }
        return bad;
    };
    int ink = 0;
    for (const Rgba& p : upright) {
        ink += p.r + p.g + p.b > 0;
    }
    ASSERT_GT(ink, 1000) << "the picture is drawn";
    EXPECT_EQ(mismatches(draw(*out), turn(upright)), 0) << "software target";
    EXPECT_EQ(mismatches(drawWithTextures(), turn(uprightWithTextures)), 0) << "SDL textures";
}

INSTANTIATE_TEST_SUITE_P(
    Poses, TurnedPoseTest,
    ::testing::Values(TurnCase{"Upright", 0, false}, TurnCase{"Quarter", 1, false},
                      TurnCase{"Half", 2, false}, TurnCase{"ThreeQuarters", 3, false},
                      TurnCase{"Mirrored", 0, true}, TurnCase{"MirroredQuarter", 1, true},
                      TurnCase{"MirroredHalf", 2, true},
                      TurnCase{"MirroredThreeQuarters", 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A shake turns freely: SDL turns the upright raster, and the picture still shows turned.
TEST_F(TurnedPictureTest, FreeTurnStillDrawsTurned) {
    Node* n = picture("pic", {100, 100}, {80, 80}, "quad");
    n->setLocalRotation(45);
    auto out = renderer(true);
    draw(*out);
    const auto at = [&](float x, float y) {
        return out->pixel(static_cast<int>(x), kN - 1 - static_cast<int>(y));
    };
    EXPECT_GT(at(100, 125).g, 200) << "top: the green quarter turned up";
    EXPECT_GT(at(75, 100).r, 200) << "left: the red quarter turned left";
    EXPECT_EQ(at(100 + 38, 100 + 38), (Rgba{0, 0, 0, 255})) << "the corner is turned away";
}

// Drawn straight into a software target a raster has no texture yet; a shake that then
// turns it freely has SDL turn the texture made of it, the same as a first drawing.
TEST_F(TurnedPictureTest, AShakeAfterAStraightDrawingStillDrawsTurned) {
    Node* n = picture("pic", {100, 100}, {80, 80}, "quad");
    auto out = renderer(true);
    draw(*out);
    n->setLocalRotation(45);
    const Pixels afterStraight = draw(*out);
    auto fresh = renderer(true);
    EXPECT_EQ(draw(*fresh), afterStraight);
    EXPECT_GT(afterStraight[static_cast<std::size_t>((kN - 1 - 125) * kN + 100)].g, 200);
}

// A pinch: a new size every frame. The size steps stand in, so the cache grows by one
// raster per step at most and not at all the second time through; held still for a frame
// the exact size is made and the drawing is the one-off drawing's.
TEST_F(TurnedPictureTest, ZoomSweepKeepsTheCacheBoundedThenSettlesExact) {
    Node* turned = picture("turned", {100, 100}, {60, 36});
    turned->setLocalRotation(90);
    Node* plain = picture("plain", {100, 100}, {60, 36}, "quad");
    auto out = renderer(false);
    PictureCache& cache = out->renderer()->pictures();
    std::set<std::pair<int, int>> steps;
    const auto sweep = [&] {
        for (int i = 0; i <= 120; ++i) { // 30 to 190 pixels wide and back, 1.33 a frame
            const float w = 30 + 160 * static_cast<float>(i < 60 ? i : 120 - i) / 60;
            for (Node* n : {turned, plain}) {
                n->size = {w, w * 0.6f};
            }
            steps.insert({sizeBucket(w), sizeBucket(w * 0.6f)});
            draw(*out);
        }
    };
    sweep();
    const std::size_t afterOne = cache.size();
    EXPECT_LE(afterOne, 2 * (steps.size() + 2)) << "one raster per size step and picture";
    sweep();
    EXPECT_EQ(cache.size(), afterOne) << "the second pinch makes nothing new";

    for (Node* n : {turned, plain}) {
        n->size = {97, 58};
    }
    draw(*out); // still moving, for all the cache knows
    draw(*out); // held: exact
    const Pixels settled = draw(*out);
    auto fresh = renderer(true);
    EXPECT_EQ(settled, draw(*fresh)) << "the same as a one-off drawing at that size";
}

TEST_F(TurnedPictureTest, MemoryBudgetDropsTheLeastRecentlyDrawn) {
    Node* n = picture("pic", {100, 100}, {60, 36});
    auto out = renderer(false);
    PictureCache& cache = out->renderer()->pictures();
    constexpr std::size_t kBudget = 1 << 20; // about three of the largest
    cache.setMemoryBudget(kBudget);
    std::size_t made = 0;                // what the sizes took in all
    for (int w = 100; w < 200; w += 7) { // each size held two frames, so made exact
        n->size = {static_cast<float>(w), static_cast<float>(w)};
        draw(*out);
        draw(*out);
        made += static_cast<std::size_t>(w * w) * 8;
        EXPECT_LE(cache.bytes(), kBudget) << w;
    }
    EXPECT_GT(made, 2 * kBudget) << "the sizes did not fit";
    EXPECT_GE(cache.size(), 1u) << "the picture on screen stays";
}

TEST_F(TurnedPictureTest, PicturesOffScreenAreNotRasterised) {
    picture("left", {-100, 100}, {60, 36});
    picture("above", {100, 260}, {60, 36})->setLocalRotation(90);
    auto out = renderer(true);
    draw(*out);
    EXPECT_EQ(out->renderer()->pictures().size(), 0u);
}

TEST_F(TurnedPictureTest, WarmFramesAllocateNothing) {
    for (int i = 0; i < 8; ++i) {
        Node* n = picture("pic", {30.0f + 20 * static_cast<float>(i), 100}, {40, 24});
        n->setLocalRotation(90.0f * static_cast<float>(i % 4));
        n->setLocalScale({i >= 4 ? -1.0f : 1.0f, 1, 1});
        n->getComponent<Image>()->color = {1, 1, 1, i % 2 ? 0.5f : 1.0f};
    }
    picture("shaken", {100, 40}, {40, 40}, "quad")->setLocalRotation(12);
    Node* label = world.createNode("label");
    label->setLocalPosition({100, 160, 0});
    label->size = {160, 40};
    label->addComponent<TextLabel>("Hi", 30.0f);
    // Between two of the texts' size steps: stretched to its size as it is drawn.
    Node* scaled = world.createNode("scaled");
    scaled->setLocalPosition({100, 60, 0});
    scaled->size = {180, 40};
    scaled->addComponent<TextLabel>("Stretched", 27.0f);
    ParticleEffect::Settings sparks;
    sparks.emissionRate = 120;
    sparks.lifetime = 0.5f;
    sparks.startSize = 12;
    sparks.endSize = 4;
    sparks.playOnEnable = true;
    Node* fx = world.createNode("sparks");
    fx->setLocalPosition({150, 150, 0});
    auto* effect = fx->addComponent<ParticleEffect>(sparks);
    auto out = renderer(false);
    for (int i = 0; i < 60; ++i) {
        world.frame(1.0 / 60);
        draw(*out);
    }
    ASSERT_GT(effect->particles().size(), 10u);
    std::string error;
    heapcount::allocations = 0;
    heapcount::mallocs = 0;
    heapcount::counting = true;
    for (int i = 0; i < 10; ++i) {
        world.frame(1.0 / 60);
        out->render(world, kN, kN, error);
    }
    heapcount::counting = false;
    EXPECT_EQ(heapcount::allocations.load(), 0) << "operator new";
    EXPECT_EQ(heapcount::mallocs.load(), 0) << "malloc, SDL's included";
}

// Copies run on worker threads, each in its band of rows: the same pixels as on the drawing
// thread alone, through overlaps, tints, fills, clips, text and free turns in between.
TEST_F(TurnedPictureTest, CopyingThreadsGiveTheSamePixels) {
    for (int i = 0; i < 200; ++i) {
        Node* n =
            picture("pic", {static_cast<float>((i * 37) % 200), static_cast<float>((i * 53) % 200)},
                    {30.0f + static_cast<float>(i % 5) * 7, 20.0f + static_cast<float>(i % 3) * 9},
                    i % 3 ? "odd" : "quad");
        n->setLocalRotation(i % 70 == 0 ? 20.0f : 90.0f * static_cast<float>(i % 4));
        n->setLocalScale({i % 2 ? -1.0f : 1.0f, 1, 1});
        n->getComponent<Image>()->color = {1, i % 4 ? 1.0f : 0.5f, 1, i % 5 ? 1.0f : 0.6f};
        if (i % 17 == 0) {
            n->getComponent<Image>()->picture.clear(); // a plain rectangle
        }
    }
    Node* clip = world.createNode("clip");
    clip->setLocalPosition({100, 100, 0});
    clip->size = {90, 70};
    clip->addComponent<RectClip>();
    Node* inside = picture("inside", {10, 0}, {150, 60}, "odd");
    inside->setParent(clip, false);
    Node* label = world.createNode("label");
    label->setLocalPosition({100, 60, 0});
    label->size = {180, 40};
    label->addComponent<TextLabel>("Hi there", 24.0f);
    picture("over", {120, 60}, {50, 30})->setLocalRotation(-90);

    const auto drawWith = [&](int workers) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kN, kN, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
        std::vector<std::uint32_t> px;
        {
            Renderer r(sdl, assets.str(), world.log(), s);
            r.setSoftWorkers(workers);
            r.pictures().setExactAtOnce(true);
            for (int frame = 0; frame < 3; ++frame) { // the first rasterises, the rest copy
                r.draw(world);
                SDL_RenderFlush(sdl);
                const auto* p = static_cast<const std::uint32_t*>(s->pixels);
                px.insert(px.end(), p, p + kN * (s->pitch / 4));
            }
        }
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(s);
        return px;
    };
    const std::vector<std::uint32_t> alone = drawWith(0);
    EXPECT_EQ(drawWith(3), alone);
    EXPECT_EQ(drawWith(7), alone) << "bands of a few rows";
}

} // namespace
} // namespace glyph
