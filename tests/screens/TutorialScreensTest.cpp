// The tutorial's pointer bob and its help dialog's pages.

#include "screens/DialogFixture.h"

#include "platform/core/Node.h"
#include "screens/TutorialArrowAnim.h"
#include "screens/TutorialUI.h"
#include "support/Near.h"

#include <gtest/gtest.h>

#include <cmath>

namespace glyph::test {
namespace {

TEST(TutorialArrow, BobsFifteenDownAndBackAndRestartsFromItsRestingPlace) {
    DialogWorld w;
    Node* pointer = w.world.createNode("Pointer");
    pointer->setLocalPosition({10, 40, 0});
    pointer->setActive(false);
    auto* arrow = pointer->addComponent<TutorialArrowAnim>();
    EXPECT_FLOAT_EQ(arrow->animDuration, 0.3f);

    pointer->setActive(true);
    w.step(9); // half way down: InCubic has covered an eighth
    EXPECT_NEAR(pointer->localPosition().y, 40 - 15 * 0.125f, 0.05f);
    w.step(9);
    expectNear(pointer->localPosition(), {10, 25, 0});
    float lowest = 25;
    float highest = 25;
    for (int i = 0; i < 19; ++i) {
        w.step();
        lowest = std::min(lowest, pointer->localPosition().y);
        highest = std::max(highest, pointer->localPosition().y);
    }
    EXPECT_NEAR(highest, 40, 0.2f); // back up after another 0.3 s
    EXPECT_GE(lowest, 25 - 1e-3f);
    // And down again: it keeps going.
    w.step(20);
    EXPECT_LT(pointer->localPosition().y, 39);

    // Hidden mid-bob it stops where it is; shown again it starts over from (10, 40).
    w.step(5);
    const Vec3 cut = pointer->localPosition();
    pointer->setActive(false);
    w.step(10);
    expectNear(pointer->localPosition(), cut);
    pointer->setActive(true);
    expectNear(pointer->localPosition(), {10, 40, 0});
    expectNear(arrow->BasePos, {10, 40, 0});
    w.step(18);
    expectNear(pointer->localPosition(), {10, 25, 0});
}

TEST(TutorialDialog, ShowsOnlyThePageOfItsStep) {
    DialogWorld w;
    Node* n = w.world.createNode("TutorialUI");
    auto* dialog = n->addComponent<TutorialUI>();
    for (int i = 0; i < 3; ++i) {
        dialog->tuts.push_back(n->createChild("Page"));
    }
    n->setActive(false);
    w.ui->tutorialUI = dialog;
    EXPECT_STREQ(dialog->className(), "TutorialUI");
    struct Case {
        int step;
        bool pages[3];
    };
    for (const Case c : {Case{1, {false, true, false}}, Case{0, {true, false, false}},
                         Case{2, {false, false, true}}, Case{7, {false, false, false}}}) {
        SCOPED_TRACE(c.step);
        w.ui->ShowTutorialUI(c.step);
        EXPECT_TRUE(n->activeSelf());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(dialog->tuts[static_cast<std::size_t>(i)]->activeSelf(), c.pages[i]);
        }
    }
    EXPECT_EQ(w.ui->currentUI, nullptr); // the help does not take the back key
    w.ui->HideTutorialUI();
    w.step(30);
    EXPECT_FALSE(n->activeSelf());
}

} // namespace
} // namespace glyph::test
