/*
 * Checks three pieces of UI behaviour against real nodes in a World: a switcher that shows one
 * look out of several, fade groups whose alphas multiply down the tree, and canvases that scale
 * their node to the screen. The switcher tests share a fixture holding three looks, while the
 * others build their own small trees. Apart from the nodes' own state, the world's log is read to
 * tell accepted states from rejected ones.
 */
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/StateSwitcher.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace glyph;

namespace {

// A level button: a switcher with a lock, an open look and a page-3 look that shares the
// open look's frame but repaints it.
struct UiStateSwitcher : ::testing::Test {
    // Must stay the first member: the nodes below are created from it, and members are initialised
    // in declaration order.
    World world;
    Node* root = world.createNode("LevelItem");
    Node* lock = world.createNode("Lock", root);
    Node* frame = world.createNode("Frame", root);
    Node* star = world.createNode("Star", root);
    Image* frameImage = frame->addComponent<Image>("frame_blue");
    StateSwitcher* sw = root->addComponent<StateSwitcher>();

    void SetUp() override {
        // Looks are numbered in the order they are added: 0 is the lock, 1 the blue frame, 2 the
        // gold frame with the star. Changing the order changes what every setState call in these
        // tests means.
        sw->addLook().show(lock);
        sw->addLook().show(frame).picture(frameImage, "frame_blue").color(frameImage, {1, 1, 1, 1});
        sw->addLook()
            .show(frame)
            .show(star)
            .picture(frameImage, "frame_gold")
            .color(frameImage, {1, 0.8f, 0, 1});
    }
    // Active flags in the order lock, frame, star.
    std::vector<bool> shown() const {
        return {lock->activeSelf(), frame->activeSelf(), star->activeSelf()};
    }
    using Shown = std::vector<bool>;
};

TEST_F(UiStateSwitcher, EachStateShowsItsLookAtOnce) {
    struct Case {
        int state;
        Shown expected;
        const char* picture;
        float green;
    };
    // The rows run in turn on one switcher, so each starts from what the row before left. That is
    // why state 0 expects gold: it follows state 2.
    const Case cases[] = {
        {2, {false, true, true}, "frame_gold", 0.8f},
        {0, {true, false, false}, "frame_gold", 0.8f}, // look 0 leaves the frame's paint
        {1, {false, true, false}, "frame_blue", 1.0f},
        {1, {false, true, false}, "frame_blue", 1.0f}, // again: no change
        {2, {false, true, true}, "frame_gold", 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        sw->setState(c.state);
        EXPECT_EQ(sw->state(), c.state);
        EXPECT_EQ(shown(), c.expected);
        EXPECT_EQ(frameImage->picture, c.picture);
        EXPECT_FLOAT_EQ(frameImage->color.g, c.green);
    }
    EXPECT_TRUE(world.log().lines().empty());
}

TEST_F(UiStateSwitcher, ShowingReappliesEvenIfSomeoneElseToggledANode) {
    sw->setState(1);
    frame->setActive(false);
    lock->setActive(true);
    // Setting the current state again must not return early; it has to turn the frame back on and
    // the lock off.
    sw->setState(1);
    EXPECT_EQ(shown(), (Shown{false, true, false}));
}

TEST_F(UiStateSwitcher, OutOfRangeShowsNoLookAndWarns) {
    for (int bad : {3, -1}) {
        SCOPED_TRACE(bad);
        // Start from a look with visible nodes and gold paint, so that hiding the nodes and
        // keeping the paint can both be seen. The log is then cleared so that the single line
        // counted below comes from the bad state.
        sw->setState(2);
        world.log().clear();
        sw->setState(bad);
        EXPECT_EQ(shown(), (Shown{false, false, false}));
        EXPECT_EQ(frameImage->picture, "frame_gold");
        // An assertion that stops the test, because the next lines index the first log entry.
        ASSERT_EQ(world.log().lines().size(), 1u);
        EXPECT_EQ(world.log().lines()[0].level, LogLevel::Warning);
        EXPECT_NE(world.log().lines()[0].text.find("LevelItem"), std::string::npos);
    }
}

TEST_F(UiStateSwitcher, DestroyedLookPartsAreSkipped) {
    // Look 2 shows this node and also paints the image on it, so both entries have lost their
    // object. From here on `frame` and `frameImage` dangle, which is why the checks read the star
    // and lock directly instead of calling shown().
    world.destroyImmediate(frame);
    sw->setState(2);
    EXPECT_TRUE(star->activeSelf());
    sw->setState(0);
    EXPECT_TRUE(lock->activeSelf());
    EXPECT_FALSE(star->activeSelf());
}

TEST(UiFadeGroup, EffectiveAlphaMultipliesThroughNestedGroups) {
    World world;
    Node* dialog = world.createNode("Dialog");
    Node* panel = world.createNode("Panel", dialog);
    Node* icon = world.createNode("Icon", panel);
    auto* image = icon->addComponent<Image>("icon", Color{1, 1, 1, 0.5f});
    auto* title = panel->addComponent<TextLabel>("Title");
    auto* outer = dialog->addComponent<FadeGroup>();
    auto* inner = panel->addComponent<FadeGroup>();
    auto* own = icon->addComponent<FadeGroup>();

    outer->setAlpha(0.5f);
    inner->setAlpha(0.4f);
    // The image's own 0.5 times outer 0.5 times inner 0.4, which is 0.1. The icon's own group has
    // not been set yet and must leave the product unchanged.
    EXPECT_FLOAT_EQ(effectiveAlpha(*image), 0.5f * 0.5f * 0.4f);
    EXPECT_FLOAT_EQ(effectiveAlpha(*title), 0.5f * 0.4f); // its own node's group counts

    own->setAlpha(0.5f);
    inner->setEnabled(false); // a disabled group has no effect
    // With inner out of the product, what remains is colour 0.5, outer 0.5 and own 0.5, giving
    // 0.125.
    EXPECT_FLOAT_EQ(effectiveAlpha(*image), 0.5f * 0.5f * 0.5f);

    image->tint = {0.5f, 1, 1, 0.5f};
    // The tint multiplies in on top of colour and groups: red is 1 × 0.5, alpha is 0.125 × 0.5 =
    // 0.0625.
    const Color c = drawColor(*image);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f * 0.5f * 0.5f * 0.5f);

    // Overshooting tweens must not push a group past its range.
    outer->setAlpha(1.2f);
    EXPECT_FLOAT_EQ(outer->alpha(), 1.0f);
    outer->setAlpha(-0.1f);
    EXPECT_FLOAT_EQ(outer->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(effectiveAlpha(*image), 0.0f);
}

TEST(UiCanvas, ScaleMatchesScreenHeight) {
    struct Case {
        Vec2 screen;
        float scale;
        float width; // UI units
    };
    // The scale is normally screen height / 1920, and the width in units is screen width / scale:
    // 1920 × 1080 gives 0.5625 and 3413.33 units. The 900 × 1920 screen is still wider than
    // 9:19.5, so it keeps the height rule; 200 × 2160 is not, so its width is pinned at about
    // 886.15 units.
    const Case cases[] = {
        {{1080, 1920}, 1.0f, 1080},
        {{540, 960}, 0.5f, 1080},
        {{1440, 2560}, 2560.0f / 1920.0f, 1080},
        {{900, 1920}, 1.0f, 900}, // narrower than 9:16: same height, less width
        {{1920, 1080}, 0.5625f, 3413.3333f},
        // narrower than a 9:19.5 phone: matched on the width, taller than 1920 units
        {{200, 2160}, 200.0f / (1920.0f * 9 / 19.5f), 1920.0f * 9 / 19.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.x);
        World world;
        Node* canvasNode = world.createNode("Canvas");
        auto* canvas = canvasNode->addComponent<Canvas>();
        Node* topBar = world.createNode("TopBar", canvasNode);
        topBar->anchor = {0.5f, 1};
        canvas->updateFromScreen(c.screen);
        // Placed after the canvas has taken its size, as the anchor sits on the top edge of the
        // parent's rectangle.
        topBar->setAnchoredPosition({0, -100});

        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
        EXPECT_FLOAT_EQ(canvasNode->worldScale().x, c.scale);
        EXPECT_FLOAT_EQ(canvasNode->worldScale().y, c.scale);
        EXPECT_NEAR(canvasNode->size.x, c.width, 1e-2f);
        // 1920 units wherever the height rule applies; the 200 × 2160 screen comes to about 9570.
        EXPECT_NEAR(canvasNode->size.y, std::max(1920.0f, c.screen.y / c.scale), 1e-2f);
        // The canvas covers the screen; 100 units under its top edge is 100 × scale pixels.
        EXPECT_TRUE(canvasNode->rectContainsWorldPoint({1, 1}));
        // One pixel inside the far corner counts as covered, one pixel past the right edge does
        // not.
        EXPECT_TRUE(canvasNode->rectContainsWorldPoint({c.screen.x - 1, c.screen.y - 1}));
        EXPECT_FALSE(canvasNode->rectContainsWorldPoint({c.screen.x + 1, c.screen.y / 2}));
        // World units are screen pixels here: on 540 × 960 the bar lands at (270, 910), since 100
        // units at scale 0.5 are 50 pixels.
        const Vec3 bar = topBar->worldPosition();
        EXPECT_NEAR(bar.x, c.screen.x / 2, 1e-2f);
        EXPECT_NEAR(bar.y, c.screen.y - 100 * c.scale, 1e-2f);
    }
}

TEST(UiCanvas, UpdateAllRescalesOnlyOuterCanvases) {
    World world;
    Node* outer = world.createNode("Canvas");
    auto* outerCanvas = outer->addComponent<Canvas>();
    Node* inner = world.createNode("Popup", outer);
    auto* innerCanvas = inner->addComponent<Canvas>();
    Node* hidden = world.createNode("Overlay");
    hidden->addComponent<Canvas>();
    hidden->setActive(false); // still follows the screen, for when it shows

    Canvas::updateAll(world, {540, 960});
    EXPECT_FLOAT_EQ(outerCanvas->scaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(hidden->getComponent<Canvas>()->scaleFactor(), 0.5f);
    // The nested canvas keeps its own factor of 1. Were it rescaled as well, the popup would end
    // up at 0.5 × 0.5 = 0.25.
    EXPECT_FLOAT_EQ(innerCanvas->scaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(inner->worldScale().x, 0.5f); // by inheritance, not twice

    // By the height rule a height of 0 would give scale 0, and the canvas size is the screen
    // divided by the scale.
    outerCanvas->updateFromScreen({540, 0}); // a minimised window: keep the last layout
    EXPECT_FLOAT_EQ(outerCanvas->scaleFactor(), 0.5f);
}

} // namespace
