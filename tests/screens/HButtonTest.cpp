// A button's press feedback through real presses: the target graphic shrinks to 0.9 of the
// button's own scale and grows back, or a label sinks on a button that does not scale; a
// quick tap turns back from wherever the shrink had got to; the click sound obeys the
// effects switch.
#include "screens/HButton.h"

#include "SoundDialogFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace glyph;
using namespace glyph::test;

namespace {

constexpr Vec2 kAt{100, 100}; // the button's centre, in screen pixels (no canvas)

struct Pressable : SoundDialogWorld {
    using SoundDialogWorld::SoundDialogWorld;

    Button* button = nullptr;
    HButton* feedback = nullptr;
    Node* target = nullptr;
    Node* text = nullptr;

    // A button at kAt of its own scale, its target graphic on its node or on a child.
    void make(float ownScale, bool targetOnChild, bool scaleAnim, bool withLabel) {
        Node* n = world.createNode("Btn");
        n->setLocalPosition({kAt.x, kAt.y, 0});
        n->setLocalScale({ownScale, ownScale, ownScale});
        n->size = {100, 100};
        auto* own = n->addComponent<Image>();
        button = n->addComponent<Button>();
        target = n;
        if (targetOnChild) {
            Node* c = n->createChild("Graphic");
            c->size = {100, 100};
            button->setTargetGraphic(c->addComponent<Image>());
            own->raycastTarget = true;
            target = c;
        }
        feedback = n->addComponent<HButton>();
        feedback->scaleAnim = scaleAnim;
        if (withLabel) {
            text = n->createChild("Label");
            text->setLocalPosition({5, 10, 0});
            feedback->textMove = text;
        }
        step(); // the first frame
    }
    void down() {
        world.input().fingerDown(0, kAt);
        step();
    }
    void up() {
        world.input().fingerUp(0, kAt);
        step();
    }
    float scale() const { return target->localScale().x; }
};

TEST(HButton, PressFeedbackCases) {
    const struct {
        const char* name;
        float ownScale;
        bool targetOnChild;
        bool scaleAnim;
        bool withLabel;
        float pressedScale;  // of the target, 0.15 s into the press
        float releasedScale; // 0.15 s after the release
        float pressedLabelY; // right at the press
    } cases[] = {
        {"plain", 1, false, true, false, 0.9f, 1, 0},
        {"child target under a doubled button", 2, true, true, false, 1.8f, 2, 0},
        {"label sinks instead", 1, false, false, true, 1, 1, -10},
        {"scaling button keeps its label", 1, false, true, true, 0.9f, 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pressable w;
        w.make(c.ownScale, c.targetOnChild, c.scaleAnim, c.withLabel);
        const float childRest = w.scale();
        w.down(); // the frame of the press: the tween has started
        if (c.withLabel) {
            EXPECT_FLOAT_EQ(w.text->localPosition().y, c.pressedLabelY);
            EXPECT_FLOAT_EQ(w.text->localPosition().x, 5);
        }
        w.step(4);         // 5 frames in: under way
        if (c.scaleAnim) { // strictly between the rest and the pressed scale
            EXPECT_GT(w.scale(), std::min(childRest, c.pressedScale));
            EXPECT_LT(w.scale(), std::max(childRest, c.pressedScale));
        }
        w.step(5); // 0.15 s
        EXPECT_FLOAT_EQ(w.scale(), c.pressedScale);
        EXPECT_FLOAT_EQ(w.target->localScale().y, c.pressedScale);
        w.up();
        if (c.withLabel) {
            EXPECT_FLOAT_EQ(w.text->localPosition().y, 10);
        }
        w.step(9);
        EXPECT_FLOAT_EQ(w.scale(), c.releasedScale);
        EXPECT_FLOAT_EQ(w.button->node().localScale().x, c.ownScale); // only the target moves
    }
}

TEST(HButton, QuickTapTurnsBackFromThePartialShrink) {
    Pressable w;
    w.make(1, false, true, false);
    w.down();
    w.step(2); // 0.05 s
    const float partial = w.scale();
    ASSERT_LT(partial, 1);
    ASSERT_GT(partial, 0.9f);
    w.up();
    float last = w.scale();
    EXPECT_GE(last, partial); // never further down: the shrink was killed
    for (int i = 0; i < 9; ++i) {
        w.step();
        EXPECT_GE(w.scale(), last);
        last = w.scale();
    }
    EXPECT_FLOAT_EQ(w.scale(), 1);
}

TEST(HButton, ClickPlaysButtonClickOnceUnlessEffectsAreOff) {
    for (const bool isSound : {true, false}) {
        SCOPED_TRACE(isSound ? "effects on" : "effects off");
        Pressable w(isSound, false);
        w.make(1, false, true, false);
        w.down();
        w.up();
        w.step();
        EXPECT_EQ(w.effectsPlayed(),
                  isSound ? std::vector<std::string>{"ButtonClick"} : std::vector<std::string>{});
    }
}

// Closed under the finger (its dialog went away on the press): shown again at rest.
TEST(HButton, SwitchedOffWhileHeldComesBackAtRest) {
    Pressable w;
    w.make(1, false, true, false);
    w.down();
    w.step(3);
    w.button->node().setActive(false);
    w.step(10);
    w.button->node().setActive(true);
    EXPECT_FLOAT_EQ(w.scale(), 1);
}

} // namespace
