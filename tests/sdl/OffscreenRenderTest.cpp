/*
 * Draws small node trees off the screen and checks the pixels: placement, stacking, fading,
 * clipping, text, particles, placeholders and PNG output. The fixture writes test assets to a
 * temporary folder, owns the world and one renderer, and draws an empty frame first so that the
 * background can be made black. A test then builds nodes, calls render() and reads colours back
 * through at(). Renderer and log last for the whole test, so what one frame cached or reported is
 * still there in the next, and several tests draw more than once to check just that.
 */
#include "SdlTestSupport.h"

#include "platform/anim/ParticleEffect.h"
#include "platform/core/World.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/Renderer.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/TextLabel.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace glyph {
namespace {

// No canvas scales these scenes, so one world unit is one pixel and positions can be read as
// pixels.
constexpr int kW = 200, kH = 200;
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255}, kMagenta{255, 0, 255, 255};

::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 3) {
    // Alpha is not compared. The default tolerance takes up rounding: with 255 wanted, 252 passes
    // and 251 fails.
    const auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance &&
        d(got.b, want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want ("
           << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

// The members are built before the constructor's body runs, so out is given the path of a folder
// not yet filled. The first render, in SetUp, comes after the files are written.
class OffscreenRenderTest : public ::testing::Test {
protected:
    OffscreenRenderTest() {
        test::makeTestAssets(assets.path());
        // With an empty sink the log still keeps its lines, which errorsMentioning reads.
        world.log().setSink({});
    }

    // A failed ASSERT leaves only this helper: the test is marked as failed, but its pixel checks
    // still run.
    void render() {
        std::string error;
        ASSERT_TRUE(out.render(world, kW, kH, error)) << error;
    }
    // A pixel by world coordinates (y up).
    Rgba at(float x, float y) const {
        // Row 0 is the top of the picture, so world y 0 is row 199 and y 120 is row 79. Fractions
        // are cut off, not rounded.
        return out.pixel(static_cast<int>(x), kH - 1 - static_cast<int>(y));
    }
    // Without a picture name the image is a plain white rectangle tinted by the colour. The
    // position is that of the node's pivot, by default its centre: size 80 at 100 covers 60 to
    // 140. Without a parent the node joins the top level, where later nodes draw over earlier
    // ones.
    Node* image(const std::string& name, Vec2 position, Vec2 size, std::string picture = "",
                Color color = {}, Node* parent = nullptr) {
        Node* n = world.createNode(name, parent);
        n->setLocalPosition({position, 0});
        n->size = size;
        n->addComponent<Image>(std::move(picture), color);
        return n;
    }
    // Counts lines, so an error logged again on a second frame gives 2. The tests use this to show
    // that a failure is reported once.
    int errorsMentioning(const std::string& what) {
        int n = 0;
        for (const LogLine& l : world.log().lines()) {
            n += l.level == LogLevel::Error && l.text.find(what) != std::string::npos;
        }
        return n;
    }

    // out uses the folder's path and the world's log, so it has to be declared after both; it is
    // then also destroyed first.
    test::TempDir assets;
    World world;
    OffscreenRenderer out{assets.str(), world.log()};

    void SetUp() override {
        render(); // makes the renderer so the background can be set
        // Opaque black, so a sample of kBlack means that nothing was drawn there.
        out.renderer()->background = {0, 0, 0, 1};
    }
};

// The colours are named by their place on the screen after the transform, not by the picture's own
// corners.
struct PoseCase {
    const char* name;
    Vec2 scale;
    float rotation;
    Rgba topLeft, topRight, bottomLeft, bottomRight;
};

// GoogleTest finds this by the argument's type and prints the name in failures instead of the
// struct's bytes.
void PrintTo(const PoseCase& c, std::ostream* os) {
    *os << c.name;
}

class ImagePoseTest : public OffscreenRenderTest, public ::testing::WithParamInterface<PoseCase> {};

// The picture's quarters land where the node's turn and mirror put them.
TEST_P(ImagePoseTest, QuartersFollowTheTransform) {
    // The picture covers 60 to 140, so samples 20 from the centre fall in the middle of the
    // quarters, well away from the seams.
    const PoseCase& c = GetParam();
    Node* n = image("pic", {100, 100}, {80, 80}, "quad");
    n->setLocalScale({c.scale.x, c.scale.y, 1});
    n->setLocalRotation(c.rotation);
    render();
    EXPECT_TRUE(near(at(80, 120), c.topLeft)) << "top left";
    EXPECT_TRUE(near(at(120, 120), c.topRight)) << "top right";
    EXPECT_TRUE(near(at(80, 80), c.bottomLeft)) << "bottom left";
    EXPECT_TRUE(near(at(120, 80), c.bottomRight)) << "bottom right";
    EXPECT_TRUE(near(at(30, 30), kBlack)) << "outside";
    EXPECT_TRUE(near(at(100, 150), kBlack)) << "above";
}

// Positive angles turn anticlockwise: at 90 the green top right moves to the top left. In
// MirroredThenTurned the mirror comes first: red goes to the top right, and the turn brings it
// back to the top left; the other order would put yellow there. Shrunk is 80 * 0.4 = 32 wide, 84
// to 116, so all four samples miss it.
INSTANTIATE_TEST_SUITE_P(
    Poses, ImagePoseTest,
    ::testing::Values(PoseCase{"Plain", {1, 1}, 0, kRed, kGreen, kBlue, kYellow},
                      PoseCase{"MirroredX", {-1, 1}, 0, kGreen, kRed, kYellow, kBlue},
                      PoseCase{"MirroredY", {1, -1}, 0, kBlue, kYellow, kRed, kGreen},
                      PoseCase{"QuarterTurn", {1, 1}, 90, kGreen, kYellow, kRed, kBlue},
                      PoseCase{"HalfTurn", {1, 1}, 180, kYellow, kBlue, kGreen, kRed},
                      PoseCase{"MirroredThenTurned", {-1, 1}, 90, kRed, kBlue, kGreen, kYellow},
                      PoseCase{"Shrunk", {0.4f, 0.4f}, 0, kBlack, kBlack, kBlack, kBlack}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture of some parts only: each layer's root is placed by the layer wherever the
// scene has it (here under a parent that is off, and moved away), a clip inside it clips
// where the layer puts it, and the rest of the scene is not drawn.
TEST_F(OffscreenRenderTest, LayersDrawTheirPartsWhereTheirPlacesPutThem) {
    // Would fill the whole picture in an ordinary render, so red at a sample would mean that the
    // scene was drawn too.
    image("elsewhere", {100, 100}, {200, 200}, "", {1, 0, 0, 1});
    Node* stage = world.createNode("stage");
    // Being off, the shift by 500 and the part's own scale of 7 must all count for nothing: the
    // layer's transform takes their place. Nodes below the part keep their local transforms.
    stage->setActive(false);
    stage->setLocalPosition({500, 500, 0});
    Node* part = world.createNode("part", stage);
    part->setLocalScale({7, 7, 1});
    image("fill", {0, 0}, {40, 40}, "", {0, 0, 1, 1}, part);
    Node* clip = world.createNode("clip", part);
    // In the picture the clip's centre is at (100, 80 + 2 * 30) = (100, 140) and its size is 40 x
    // 20, so it covers 80 to 120 across and 130 to 150 up.
    clip->setLocalPosition({0, 30, 0});
    clip->size = {20, 10};
    clip->addComponent<RectClip>();
    // Unclipped this would cover 60 to 140 across and 100 to 180 up, so the samples at (100, 155)
    // and (70, 140) would be green.
    image("clipped", {0, 0}, {40, 40}, "", {0, 1, 0, 1}, clip);

    // The part's own units to pixels: doubled, its origin at (100, 80).
    const PictureLayer layers[] = {{part, Affine{2, 0, 0, 2, 100, 80}}};
    std::string error;
    ASSERT_TRUE(out.renderLayers(layers, kW, kH, {0, 0, 0, 1}, error)) << error;
    EXPECT_TRUE(near(at(100, 80), kBlue)) << "the part's middle";
    // The fill is 40 * 2 = 80 wide around 100, so it starts at 60.
    EXPECT_TRUE(near(at(50, 80), kBlack)) << "beyond the part: the rest of the scene is not drawn";
    EXPECT_TRUE(near(at(100, 140), kGreen)) << "inside the clip, where the layer puts it";
    EXPECT_TRUE(near(at(100, 155), kBlack)) << "above the clip";
    EXPECT_TRUE(near(at(70, 140), kBlack)) << "beside the clip: what it holds is cut there";
}

TEST_F(OffscreenRenderTest, PivotAndParentPlaceTheImage) {
    // Parent moved and scaled by 2; child pivot at its lower-left corner.
    Node* parent = world.createNode("parent");
    parent->setLocalPosition({20, 20, 0});
    parent->setLocalScale({2, 2, 1});
    Node* n = image("pic", {40, 40}, {40, 40}, "quad", {}, parent);
    // The corner lands at 20 + 2 * 40 = 100 and the size doubles to 80. With a centred pivot the
    // picture would cover 60 to 140 and the sample at (90, 90) would not be black.
    n->pivot = {0, 0};
    render();
    // Covers world x, y 100..180.
    EXPECT_TRUE(near(at(120, 160), kRed));
    EXPECT_TRUE(near(at(160, 160), kGreen));
    EXPECT_TRUE(near(at(120, 120), kBlue));
    EXPECT_TRUE(near(at(160, 120), kYellow));
    EXPECT_TRUE(near(at(90, 90), kBlack));
}

// under covers 50 to 150 and over 80 to 120, so (70, 130) lies in under alone. The green images
// come last and would hide the red if drawn; one has its node switched off, the other only its
// component.
TEST_F(OffscreenRenderTest, LaterSiblingsDrawOnTopAndHiddenOnesNot) {
    image("under", {100, 100}, {100, 100}, "", {1, 0, 0, 1});
    image("over", {100, 100}, {40, 40}, "", {0, 0, 1, 1});
    Node* off = image("off", {60, 60}, {20, 20}, "", {0, 1, 0, 1});
    off->setActive(false);
    Node* disabled = image("disabled", {140, 140}, {20, 20}, "", {0, 1, 0, 1});
    disabled->getComponent<Image>()->setEnabled(false);
    render();
    EXPECT_TRUE(near(at(100, 100), kBlue));
    EXPECT_TRUE(near(at(70, 130), kRed));
    EXPECT_TRUE(near(at(60, 60), kRed));
    EXPECT_TRUE(near(at(140, 140), kRed));
}

// grey is 255 * outer * inner * colourAlpha, rounded, with a disabled group counting as 1.
struct FadeCase {
    const char* name;
    float outer, inner;
    bool innerEnabled;
    float colourAlpha;
    int grey; // expected white over black
};

void PrintTo(const FadeCase& c, std::ostream* os) {
    *os << c.name;
}

class FadeAlphaTest : public OffscreenRenderTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeAlphaTest, AlphaMultipliesThroughNestedGroups) {
    const FadeCase& c = GetParam();
    Node* outer = world.createNode("outer");
    outer->addComponent<FadeGroup>()->setAlpha(c.outer);
    Node* inner = world.createNode("inner", outer);
    auto* g = inner->addComponent<FadeGroup>();
    g->setAlpha(c.inner);
    g->setEnabled(c.innerEnabled);
    image("white", {100, 100}, {100, 100}, "", {1, 1, 1, c.colourAlpha}, inner);
    render();
    const Rgba p = at(100, 100);
    EXPECT_NEAR(p.r, c.grey, 3);
    EXPECT_NEAR(p.g, c.grey, 3);
}

// BothHalf is 255 * 0.25 = 63.75, so 64. In DisabledInnerIgnored the inner alpha of 0 would give
// black if it counted; only the outer half is left, 127.5, so 128.
INSTANTIATE_TEST_SUITE_P(Groups, FadeAlphaTest,
                         ::testing::Values(FadeCase{"Opaque", 1, 1, true, 1, 255},
                                           FadeCase{"BothHalf", 0.5f, 0.5f, true, 1, 64},
                                           FadeCase{"WithColourAlpha", 0.5f, 1, true, 0.5f, 64},
                                           FadeCase{"DisabledInnerIgnored", 0.5f, 0, false, 1, 128},
                                           FadeCase{"OuterZero", 0, 1, true, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OffscreenRenderTest, ClipCutsItsSubtreeOnly) {
    Node* clip = world.createNode("clip");
    clip->setLocalPosition({100, 100, 0});
    clip->size = {40, 40}; // world 80..120
    clip->addComponent<RectClip>();
    image("wide", {0, 0}, {160, 160}, "", {1, 0, 0, 1}, clip);
    // A nested clip narrows further: only world x 100..120 of it shows.
    Node* inner = world.createNode("inner", clip);
    inner->setLocalPosition({30, 0, 0});
    inner->size = {40, 40}; // world 110..150 wide, cut to 110..120
    inner->addComponent<RectClip>();
    // Unclipped it would cover 80 to 180 across, hiding the red at (90, 100) and showing at (130,
    // 100). The inner clip cuts it on the left, the outer one on the right.
    image("green", {0, 0}, {100, 100}, "", {0, 1, 0, 1}, inner);
    // A sibling drawn after the clipped subtree is not clipped.
    image("after", {30, 30}, {20, 20}, "", {0, 0, 1, 1});
    render();
    EXPECT_TRUE(near(at(90, 100), kRed));
    EXPECT_TRUE(near(at(115, 100), kGreen));
    EXPECT_TRUE(near(at(60, 100), kBlack)) << "left of the clip";
    EXPECT_TRUE(near(at(100, 140), kBlack)) << "above the clip";
    EXPECT_TRUE(near(at(130, 100), kBlack)) << "right of both clips";
    EXPECT_TRUE(near(at(30, 30), kBlue)) << "sibling after the clip";
}

// The four flags say in which outer thirds of the label ink is expected; all false means that the
// text keeps to the middle both ways.
struct TextCase {
    const char* name;
    HAlign horizontal;
    VAlign vertical;
    bool inLeft, inRight, inTop, inBottom;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class LabelTest : public OffscreenRenderTest, public ::testing::WithParamInterface<TextCase> {
protected:
    // Red pixels of the label's 200 x 120 rectangle (world y 40..160), by outer thirds.
    struct Ink {
        // A pixel near a corner counts twice, once for its column and once for its row.
        int left = 0, right = 0, top = 0, bottom = 0;
        bool onlyRed = true;
    };
    Ink countInk() {
        Ink ink;
        for (int y = 40; y < 160; ++y) {
            for (int x = 0; x < kW; ++x) {
                const Rgba p = at(static_cast<float>(x), static_cast<float>(y));
                // Half red or more leaves out the faint edges of the letters. Each comparison
                // below adds 1 when it holds.
                if (p.r > 128) {
                    ink.left += x < 66;
                    ink.right += x >= 133;
                    ink.bottom += y < 80;
                    ink.top += y >= 120;
                    // White text would pass the red test as well; low green and blue show that the
                    // tint was applied.
                    ink.onlyRed = ink.onlyRed && p.g < 40 && p.b < 40;
                }
            }
        }
        return ink;
    }
};

TEST_P(LabelTest, TextShowsWhereItIsAligned) {
    const TextCase& c = GetParam();
    Node* n = world.createNode("label");
    n->setLocalPosition({100, 100, 0});
    n->size = {200, 120};
    auto* label = n->addComponent<TextLabel>("Hi", 30.0f);
    label->horizontal = c.horizontal;
    label->vertical = c.vertical;
    label->color = {1, 0, 0, 1};
    render();
    const Ink ink = countInk();
    // More than 30 pixels stands for text being there, so a few stray ones do not change the
    // answer.
    EXPECT_EQ(ink.left > 30, c.inLeft) << ink.left;
    EXPECT_EQ(ink.right > 30, c.inRight) << ink.right;
    EXPECT_EQ(ink.top > 30, c.inTop) << ink.top;
    EXPECT_EQ(ink.bottom > 30, c.inBottom) << ink.bottom;
    EXPECT_TRUE(ink.onlyRed) << "the label's colour tints the text";
}

// MiddleCenter asks only that the outer thirds are clear; CentredTextHasInkInTheMiddle checks that
// centred text is there at all.
INSTANTIATE_TEST_SUITE_P(Alignments, LabelTest,
                         ::testing::Values(TextCase{"MiddleCenter", HAlign::Center, VAlign::Middle,
                                                    false, false, false, false},
                                           TextCase{"TopLeft", HAlign::Left, VAlign::Top, true,
                                                    false, true, false},
                                           TextCase{"BottomRight", HAlign::Right, VAlign::Bottom,
                                                    false, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Green is counted because the text keeps its default colour here. Whatever the empty label drew
// around y 30 would land in stray, so it must draw nothing, not even a placeholder.
TEST_F(OffscreenRenderTest, CentredTextHasInkInTheMiddle) {
    Node* n = world.createNode("label");
    n->setLocalPosition({100, 100, 0});
    n->size = {200, 50};
    n->addComponent<TextLabel>("Hi", 40.0f);
    Node* empty = world.createNode("empty");
    empty->setLocalPosition({100, 30, 0});
    empty->size = {200, 40};
    empty->addComponent<TextLabel>("", 40.0f);
    render();
    int ink = 0, stray = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (at(static_cast<float>(x), static_cast<float>(y)).g > 128) {
                (y >= 75 && y <= 125 && x >= 66 && x < 133 ? ink : stray)++;
            }
        }
    }
    EXPECT_GT(ink, 100);
    EXPECT_EQ(stray, 0);
}

// The height of the ink (green above half) in rows `fromY` to `toY`, 0 for none.
int inkHeight(const OffscreenRenderer& out, int fromY, int toY) {
    // No row can have these start values, so without ink hi stays below lo and the result is 0.
    // toY itself is left out; ink from row 120 to row 140 gives 21.
    int lo = kH, hi = -1;
    for (int y = fromY; y < toY; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (out.pixel(x, kH - 1 - y).g > 128) {
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
        }
    }
    return hi < lo ? 0 : hi - lo + 1;
}

// The player's text size: text in a roomy box grows by it, text whose box it already fills
// stays as authored, and never shrinks.
TEST_F(OffscreenRenderTest, LargerTextGrowsAsFarAsItsBoxHoldsIt) {
    // The boxes cover 105 to 195 and 32 to 68 in height, one in each half of the picture, so each
    // can be measured alone. At 1.5 the size of 30 becomes 45, which fits into 90 but not into 36.
    Node* roomy = world.createNode("roomy");
    roomy->setLocalPosition({100, 150, 0});
    roomy->size = {190, 90};
    roomy->addComponent<TextLabel>("Hi", 30.0f);
    Node* tight = world.createNode("tight");
    tight->setLocalPosition({100, 50, 0});
    tight->size = {190, 36};
    tight->addComponent<TextLabel>("Hi", 30.0f);
    render();
    const int roomyAt1 = inkHeight(out, 100, 200), tightAt1 = inkHeight(out, 0, 100);
    // Without any ink the growth check below would compare 0 with 0 and pass.
    ASSERT_GT(roomyAt1, 10);
    world.presentation().textScale = 1.5f;
    render();
    EXPECT_NEAR(inkHeight(out, 100, 200), roomyAt1 * 1.5f, 3);
    EXPECT_NEAR(inkHeight(out, 0, 100), tightAt1, 4) << "no room to grow: kept, not shrunk";
}

// One text on two labels at sizes that share a cached size step: both drawn in one frame,
// each from pixels that live until the frame is drawn.
TEST_F(OffscreenRenderTest, OneTextAtTwoSizesInOneFrameDrawsBoth) {
    for (const float size : {61.0f, 63.0f}) {
        Node* n = world.createNode("label");
        // The 61 label goes to the upper half and the 63 one to the lower, so their ink is
        // measured separately.
        n->setLocalPosition({100, size < 62 ? 150.0f : 50.0f, 0});
        n->size = {200, 90};
        n->addComponent<TextLabel>("Hi", size);
    }
    // The later frames draw with whatever the first one left in the cache.
    for (int frame = 0; frame < 3; ++frame) {
        render();
        EXPECT_GT(inkHeight(out, 100, 200), 20);
        EXPECT_GT(inkHeight(out, 0, 100), 20);
    }
}

// A single particle without speed stays at the node's origin. No world frame runs before the
// render, so play() itself has to release the burst. The dot's radius is 20 pixels: (50, 62) is 12
// from the centre, beyond the 10 of an unscaled dot, and (50, 80) is 30 away.
TEST_F(OffscreenRenderTest, ParticlesDrawWhereTheyAreInTheNodesSpace) {
    Node* n = world.createNode("sparks");
    n->setLocalPosition({50, 50, 0});
    n->setLocalScale({2, 2, 1});
    ParticleEffect::Settings s;
    s.burst = 1;
    s.emissionRate = 0;
    s.speed = 0;
    s.lifetime = 10;
    s.startSize = s.endSize = 20; // 40 pixels under the node's scale
    s.startAlpha = s.endAlpha = 1;
    auto* effect = n->addComponent<ParticleEffect>(s);
    effect->play();
    render();
    EXPECT_GT(at(50, 50).r, 240);
    EXPECT_GT(at(50, 62).r, 200) << "inside the scaled dot";
    EXPECT_TRUE(near(at(50, 80), kBlack));
    // Passing true also removes particles still alive: no time has passed, yet the dot is gone
    // from the next picture.
    effect->stop(true);
    render();
    EXPECT_TRUE(near(at(50, 50), kBlack));
}

TEST_F(OffscreenRenderTest, MissingOrBrokenPictureIsMagentaWithOneErrorLine) {
    image("missing", {60, 100}, {40, 40}, "nope");
    // Magenta multiplied by this green would be black, so the sample shows that the placeholder is
    // drawn untinted.
    image("broken", {140, 100}, {40, 40}, "broken", {0, 1, 0, 1});
    render();
    // The second frame shows that the failure is remembered, as another attempt would log the
    // error again.
    render();
    EXPECT_TRUE(near(at(60, 100), kMagenta));
    EXPECT_TRUE(near(at(140, 100), kMagenta)) << "a tint does not hide the placeholder";
    EXPECT_EQ(errorsMentioning("nope.svg"), 1);
    EXPECT_EQ(errorsMentioning("broken.svg"), 1);
}

TEST_F(OffscreenRenderTest, MissingFontGivesOneErrorAndAVisibleBox) {
    std::filesystem::remove(assets.path() / "Fonts" / "DejaVuSans.ttf");
    // Made after the font is gone, so it cannot have it loaded already. Two renders again check
    // for a single error line.
    OffscreenRenderer fresh(assets.str(), world.log());
    Node* n = world.createNode("label");
    n->setLocalPosition({100, 100, 0});
    n->size = {100, 40};
    n->addComponent<TextLabel>("Hi", 30.0f);
    std::string error;
    ASSERT_TRUE(fresh.render(world, kW, kH, error));
    ASSERT_TRUE(fresh.render(world, kW, kH, error));
    // pixel() counts rows from the top, so world y 100 is row 99. at() reads the fixture's own
    // renderer and cannot be used here.
    EXPECT_TRUE(near(fresh.pixel(100, kH - 1 - 100), kMagenta));
    EXPECT_EQ(errorsMentioning("DejaVuSans.ttf"), 1);
}

// A picture first drawn small and then large is rasterised again, not blown up.
TEST_F(OffscreenRenderTest, PictureStaysSharpWhenItGrows) {
    // The first render leaves a 20 pixel raster in the cache. Stretched to 180, each of its pixels
    // would cover 9 on the screen, and a smoothed stretch would mix red and green at the samples
    // beside the seam.
    Node* n = image("pic", {100, 100}, {20, 20}, "quad");
    render();
    n->size = {180, 180}; // quarters meet at x = 100
    render();
    EXPECT_TRUE(near(at(97, 150), kRed, 2));
    EXPECT_TRUE(near(at(102, 150), kGreen, 2));
}

TEST_F(OffscreenRenderTest, WritesAPngOfTheDrawing) {
    // The PNG is drawn at the size passed in, which differs from kW x kH so that a mix-up of the
    // two would show.
    image("pic", {100, 100}, {80, 80}, "quad");
    test::TempDir dir;
    const std::string path = (dir.path() / "shot.png").string();
    std::string error;
    ASSERT_TRUE(renderPng(world, 120, 90, assets.str(), path, error)) << error;
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 120);
    EXPECT_EQ(s->h, 90);
    SDL_FreeSurface(s);

    // A missing folder is not created: the call fails and the error names the file. A width of 0
    // is refused as well.
    EXPECT_FALSE(
        renderPng(world, 120, 90, assets.str(), (dir.path() / "no/such/x.png").string(), error));
    EXPECT_NE(error.find("x.png"), std::string::npos) << error;
    EXPECT_FALSE(renderPng(world, 0, 90, assets.str(), path, error));
}

// On failure the hook fills in the error and logs nothing about the file itself; the caller does
// the logging, so the user sees one line, not two.
TEST_F(OffscreenRenderTest, ScreenshotHookLogsWhatItWroteAndReturnsFailures) {
    image("pic", {100, 100}, {80, 80}, "quad");
    test::TempDir dir;
    auto shot = offscreenScreenshot(world, kW, kH, assets.str());
    std::string error;
    EXPECT_TRUE(shot((dir.path() / "a.png").string(), error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "a.png"));
    EXPECT_FALSE(shot((dir.path() / "missing-dir" / "b.png").string(), error));
    EXPECT_NE(error.find("b.png"), std::string::npos) << error;
    EXPECT_EQ(errorsMentioning("b.png"), 0) << "the runner logs it, once";
}

} // namespace
} // namespace glyph
