// The yes/no popup: what it shows, the order of the caller's callbacks after the
// fade-out, a popup that cannot be closed, and presses and back keys while it fades out.
#include "screens/PopupUI.h"

#include "DialogFixture.h"

#include "platform/ui/FadeGroup.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

using namespace glyph;
using namespace glyph::test;

namespace {

struct Popup : DialogWorld {
    PopupUI* popup = nullptr;

    Popup() {
        Node* n = world.createNode("PopupUI");
        popup = n->addComponent<PopupUI>();
        popup->fadeNode = n->addComponent<FadeGroup>();
        popup->scaleNote = n->createChild("Panel");
        popup->titleText = n->createChild("titleText")->addComponent<TextLabel>();
        popup->messText = n->createChild("messText")->addComponent<TextLabel>();
        popup->BtnNo = n->createChild("BtnNo");
        n->setActive(false);
        ui->popupUI = popup;
    }

    // Opens it with callbacks that write into the journal.
    void open(bool isShowNoBtn, bool isCanClose) {
        ui->ShowPopupUI(
            "Announce", "Do you want to Quit game?",
            [this] { journal.push_back(popup->node().activeSelf() ? "yes (open)" : "yes"); },
            [this] { journal.push_back("hide"); }, isShowNoBtn, isCanClose);
        step(20); // opened
    }
    void back() {
        world.input().backKey();
        step();
    }
    bool shown() const { return popup->node().activeSelf(); }
};

using Journal = std::vector<std::string>;

TEST(PopupUI, ShowsTitleMessageAndTakesTheBackKey) {
    Popup w;
    w.open(true, true);
    EXPECT_EQ(w.popup->titleText->text, "Announce");
    EXPECT_EQ(w.popup->messText->text, "Do you want to Quit game?");
    EXPECT_TRUE(w.popup->BtnNo->activeSelf());
    EXPECT_EQ(w.ui->currentUI, w.popup);
}

TEST(PopupUI, YesRunsYesThenHideOnceTheFadeOutHasEnded) {
    Popup w;
    w.open(true, true);
    w.popup->OnYes();
    w.step(17); // 0.28 s into the 0.3 s fade-out
    EXPECT_TRUE(w.journal.empty());
    w.step(2);
    EXPECT_EQ(w.journal, (Journal{"yes", "hide"}));
    EXPECT_FALSE(w.shown());
    EXPECT_EQ(w.ui->currentUI, w.popup); // the caller's hide callback says who is next
}

TEST(PopupUI, NoAndBackRunOnlyHideAfterTheFadeOut) {
    for (const bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "back key" : "No");
        Popup w;
        w.open(true, true);
        if (byBack) {
            w.back();
        } else {
            w.popup->OnNo();
        }
        EXPECT_TRUE(w.journal.empty());
        w.step(20);
        EXPECT_EQ(w.journal, (Journal{"hide"}));
        EXPECT_FALSE(w.shown());
    }
}

TEST(PopupUI, WithoutNoButtonTheBackKeyStillAnswersNo) {
    Popup w;
    w.open(false, true);
    EXPECT_FALSE(w.popup->BtnNo->activeSelf());
    w.back();
    w.step(20);
    EXPECT_EQ(w.journal, (Journal{"hide"}));
    // Shown again with its No button.
    w.open(true, true);
    EXPECT_TRUE(w.popup->BtnNo->activeSelf());
}

TEST(PopupUI, ThatCannotCloseRunsYesAtOnceAndStays) {
    Popup w;
    w.open(true, false);
    w.popup->OnYes();
    EXPECT_EQ(w.journal, (Journal{"yes (open)"}));
    w.popup->OnNo();
    w.back();
    w.step(30);
    EXPECT_EQ(w.journal, (Journal{"yes (open)"}));
    EXPECT_TRUE(w.shown());
    EXPECT_EQ(w.ui->currentUI, w.popup);
}

// The back key reaches the popup while it fades out: whatever is pressed then, the
// closing callbacks run once.
TEST(PopupUI, PressesAndBackKeysDuringTheFadeOutRunNothingTwice) {
    const struct {
        const char* first;
        Journal expected;
    } cases[] = {{"yes", {"yes", "hide"}}, {"no", {"hide"}}, {"back", {"hide"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Popup w;
        w.open(true, true);
        const std::string first = c.first;
        if (first == "yes") {
            w.popup->OnYes();
        } else if (first == "no") {
            w.popup->OnNo();
        } else {
            w.back();
        }
        w.step(5);
        w.back();
        w.popup->OnYes();
        w.popup->OnNo();
        w.step(5);
        w.back();
        w.step(30);
        EXPECT_EQ(w.journal, c.expected);
        EXPECT_FALSE(w.shown());
    }
}

TEST(PopupUI, WithoutCallbacksClosesAndRunsNothing) {
    Popup w;
    w.ui->ShowPopupUI("T", "M", {}, {}, true, true);
    w.step(20);
    w.popup->OnYes();
    w.step(20);
    EXPECT_FALSE(w.shown());
}

// A hide callback may ask the next question at once: the new popup answers again.
TEST(PopupUI, AHideCallbackMayOpenItAgain) {
    Popup w;
    int yeses = 0;
    w.ui->ShowPopupUI(
        "First", "", {},
        [&] {
            w.ui->ShowPopupUI(
                "Second", "", [&] { ++yeses; }, {}, true, true);
        },
        true, true);
    w.step(20);
    w.popup->OnNo();
    w.step(20);
    EXPECT_TRUE(w.shown());
    EXPECT_EQ(w.popup->titleText->text, "Second");
    w.step(20);
    w.popup->OnYes();
    w.step(20);
    EXPECT_EQ(yeses, 1);
    EXPECT_FALSE(w.shown());
}

} // namespace
