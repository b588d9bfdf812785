// The settings dialog: its switches read and flip the player record, the music fades out
// and in with them, home and close lead where the screens expect, and the back key comes
// back to the screen that had it; outside play it starts the progress over after asking, and
// in play its panel closes up where that offer stood.
#include "screens/PauseGameUI.h"

#include "SoundDialogFixture.h"
#include "support/CommitStore.h"

#include "platform/ui/FadeGroup.h"
#include "platform/ui/StateSwitcher.h"
#include "platform/ui/TextLabel.h"
#include "player/UserData.h"
#include "screens/CollapsibleRow.h"
#include "screens/PopupUI.h"

#include <gtest/gtest.h>

#include <string>

using namespace glyph;
using namespace glyph::test;

namespace {

// A screen that takes the back key when it opens, as home and the level list do.
struct Screen : TestDialog {
    void Show(UIManager* m, const DialogParameter& parameter) override {
        TestDialog::Show(m, parameter);
        // Set after the base Show, so the screen on top is the one the settings dialog finds in
        // currentUI and can remember as its way back.
        m->currentUI = this;
    }
};

struct Settings : SoundDialogWorld {
    PauseGameUI* pause = nullptr;
    Screen* home = screen("HomeUI");
    Screen* levels = screen("LevelUI");
    PopupUI* popup = nullptr;
    CommitStore store;
    int ended = 0;
    int paused = 0;

    explicit Settings(bool isSound = true, bool isMusic = true)
        : SoundDialogWorld(isSound, isMusic) {
        Node* n = world.createNode("PauseGameUI");
        pause = n->addComponent<PauseGameUI>();
        pause->fadeNode = n->addComponent<FadeGroup>();
        pause->scaleNote = n->createChild("Panel");
        // Goes through the addresses of the two fields so that each gets its own switch. Two looks
        // are needed: the tests read state 0 as off and 1 as on.
        for (StateSwitcher** s : {&pause->sound, &pause->music}) {
            *s = n->createChild("Switch")->addComponent<StateSwitcher>();
            (*s)->addLook();
            (*s)->addLook();
        }
        pause->versionText = n->createChild("versionText")->addComponent<TextLabel>();
        pause->BtnReset = n->createChild("BtnReset");
        pause->privacyPolicyUrl = "https://example.org/privacy-policy";
        // Switched off once its parts are attached, so that the dialog starts closed and open() is
        // false until a test shows it.
        n->setActive(false);
        ui->homeUI = home;
        ui->levelUI = levels;
        ui->pauseGameUI = pause;

        Node* p = world.createNode("PopupUI");
        popup = p->addComponent<PopupUI>();
        popup->fadeNode = p->addComponent<FadeGroup>();
        popup->titleText = p->createChild("titleText")->addComponent<TextLabel>();
        popup->messText = p->createChild("messText")->addComponent<TextLabel>();
        popup->BtnNo = p->createChild("BtnNo");
        p->setActive(false);
        ui->popupUI = popup;
        // Saves made from here on land in this store, where the tests read both their number and
        // the committed text.
        world.services().store = &store;
        // The handlers get this fixture back as a bare pointer, so a Settings must stay at the
        // address where it was built.
        ui->OnEndGame.add(this, [](void* s) { ++static_cast<Settings*>(s)->ended; });
        ui->OnPauseGame.add(this, [](void* s) { ++static_cast<Settings*>(s)->paused; });
    }

    Screen* screen(const char* name) {
        Node* n = world.createNode(name);
        auto* d = n->addComponent<Screen>();
        d->name = name;
        d->fadeNode = n->addComponent<FadeGroup>();
        n->setActive(false);
        return d;
    }
    // Reads the node's own switch, not the fade. Closing has to be followed by enough run time for
    // the fade-out before this can be expected to be false.
    bool open() const { return pause->node().activeSelf(); }
    bool asking() const { return popup->node().activeSelf(); }

    // A returning player two levels in, saved.
    void playedSome() {
        UserData& r = model->userData;
        r.updateComplete(0);
        r.updateComplete(1);
        r.CurrentLevel = 2;
        r.isFirstPlay = false;
        r.IsSound = false;
        r.BaseMapScale = 2;
        // Saving here makes the committed text equal the record before a reset is asked for. It
        // also counts as a save, so tests read store.saves after this call.
        model->SaveData();
    }
    // Opens the settings over `screen` (null: during play) and the reset question.
    void askReset(Screen* screen) {
        if (screen) {
            screen == home ? ui->ShowHomeUI() : ui->ShowLvUI();
        }
        // No screen underneath means play, so the same argument decides both the way back and the
        // in-play flag.
        ui->ShowPauseGameUI(screen == nullptr);
        // Lets the opening finish before the reset is pressed; the second run does the same for
        // the popup.
        run(0.5);
        pause->OnReset();
        run(0.5);
    }
};

// Gives the expected result of a reset as text, so one comparison covers whatever userDataText
// writes without naming the fields here.
std::string newPlayersText() {
    UserData fresh;
    fresh.Init();
    return userDataText(fresh);
}

TEST(PauseGameUI, OpensWithTheRecordsSwitchesTheVersionAndTheBackKey) {
    Settings w(false, true);
    w.ui->ShowHomeUI();
    w.ui->ShowPauseGameUI(false);
    EXPECT_EQ(w.pause->sound->state(), 0);
    EXPECT_EQ(w.pause->music->state(), 1);
    EXPECT_EQ(w.pause->versionText->text, "ver " + w.device.appVersion());
    EXPECT_EQ(w.paused, 1);
    EXPECT_EQ(w.ui->currentUI, w.pause);
    EXPECT_EQ(w.pause->backUI, w.home);
    // Compares addresses: the switches have to write to the live record, not to a copy of it.
    EXPECT_EQ(w.pause->userData, &w.model->userData);
}

TEST(PauseGameUI, SwitchesFlipTheRecordAndFadeTheMusicOutAndIn) {
    Settings w;
    w.run(1); // the music has faded in
    ASSERT_TRUE(w.music.isPlaying());
    ASSERT_FLOAT_EQ(w.music.volume(), 1);
    w.ui->ShowPauseGameUI(true);
    w.run(0.5);

    w.pause->OnMusic();
    EXPECT_EQ(w.pause->music->state(), 0);
    EXPECT_FALSE(w.model->userData.IsMusic);
    // Part of the way through the fade, so the volume must lie strictly between 0 and 1. With the
    // next run 0.35 s have passed, and by then the music must have stopped.
    w.run(0.15);
    EXPECT_GT(w.music.volume(), 0);
    EXPECT_LT(w.music.volume(), 1);
    w.run(0.2);
    EXPECT_FALSE(w.music.isPlaying());

    w.pause->OnMusic();
    EXPECT_EQ(w.pause->music->state(), 1);
    EXPECT_TRUE(w.model->userData.IsMusic);
    w.run(0.4);
    EXPECT_TRUE(w.music.isPlaying());
    EXPECT_FLOAT_EQ(w.music.volume(), 1);

    w.pause->OnSound();
    EXPECT_EQ(w.pause->sound->state(), 0);
    EXPECT_FALSE(w.model->userData.IsSound);
}

TEST(PauseGameUI, HomeFromTheHomeScreenOnlyCloses) {
    Settings w;
    w.ui->ShowHomeUI();
    w.ui->ShowPauseGameUI(false);
    w.run(0.5);
    // Opening home above already counted as a show, so the test compares with this number instead
    // of zero.
    const int homeShows = w.home->shows;
    w.pause->OnHome();
    EXPECT_EQ(w.ended, 0);
    EXPECT_EQ(w.home->shows, homeShows);
    EXPECT_EQ(w.ui->currentUI, w.home);
    w.run(0.4);
    EXPECT_FALSE(w.open());
}

TEST(PauseGameUI, HomeDuringPlayEndsTheLevelOnceAndOpensHome) {
    Settings w;
    w.ui->ShowPauseGameUI(true);
    EXPECT_EQ(w.pause->backUI, nullptr);
    w.run(0.5);
    w.pause->OnHome();
    EXPECT_EQ(w.ended, 1);
    EXPECT_EQ(w.home->shows, 1);
    EXPECT_EQ(w.ui->currentUI, w.home);
    // The back key during the fade-out is the home screen's now.
    w.world.input().backKey();
    w.step();
    EXPECT_EQ(w.home->backs, 1);
    w.run(0.4);
    EXPECT_FALSE(w.open());
    // Checked again after the fade-out, so an end of level raised late by the closing dialog would
    // be noticed too.
    EXPECT_EQ(w.ended, 1);
    EXPECT_EQ(w.ui->currentUI, w.home);
}

TEST(PauseGameUI, CloseAndBackGiveTheBackKeyToTheScreenUnderneath) {
    for (const bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "back key" : "close");
        Settings w;
        w.ui->ShowLvUI();
        w.ui->ShowPauseGameUI(false);
        w.run(0.5);
        if (byBack) {
            w.world.input().backKey();
            w.step();
        } else {
            w.pause->OnClose();
        }
        // Checked before any fade-out time is run: the key has to change hands at the close
        // itself, not when the dialog disappears.
        EXPECT_EQ(w.ui->currentUI, w.levels);
        w.run(0.4);
        EXPECT_FALSE(w.open());
        EXPECT_TRUE(w.levels->node().activeSelf());
        // And the next back key reaches the level list.
        w.world.input().backKey();
        w.step();
        EXPECT_EQ(w.levels->backs, 1);
    }
}

TEST(PauseGameUI, DuringPlayClosingLeavesNobodyWithTheBackKey) {
    Settings w;
    w.ui->ShowPauseGameUI(true);
    w.run(0.5);
    w.world.input().backKey();
    w.step();
    EXPECT_EQ(w.ui->currentUI, nullptr);
    // Closing returns to the running level; leaving it is the home button's job.
    EXPECT_EQ(w.ended, 0);
}

// A second opening while open (or still fading out) must not make the dialog its own way
// back: the back key would then stay with a closed dialog.
TEST(PauseGameUI, OpeningAgainKeepsTheFirstWayBack) {
    Settings w;
    w.ui->ShowHomeUI();
    w.ui->ShowPauseGameUI(false);
    w.ui->ShowPauseGameUI(false);
    EXPECT_EQ(w.pause->backUI, w.home);
    w.pause->OnClose();
    w.ui->ShowPauseGameUI(false); // during the fade-out
    w.run(0.5);
    // The run is longer than the fade-out that was under way, so a leftover close would have
    // switched the reopened dialog off by now.
    EXPECT_TRUE(w.open());
    w.pause->OnClose();
    EXPECT_EQ(w.ui->currentUI, w.home);
}

TEST(PauseGameUI, PrivacyLinkOpensThePolicyOnce) {
    Settings w;
    w.ui->ShowPauseGameUI(false);
    w.pause->OnToU();
    ASSERT_EQ(w.device.openedUrls().size(), 1u);
    EXPECT_EQ(w.device.openedUrls()[0], "https://example.org/privacy-policy");
    EXPECT_TRUE(w.open());
}

TEST(PauseGameUI, ResetIsOfferedOnlyOutsidePlay) {
    struct Case {
        const char* from;
        bool ingame;
    };
    for (const Case c : {Case{"home", false}, Case{"list", false}, Case{"play", true}}) {
        SCOPED_TRACE(c.from);
        Settings w;
        w.playedSome();
        const int saves = w.store.saves;
        // Opened in play after having been opened from a screen: the button must go again.
        w.ui->ShowPauseGameUI(false);
        w.pause->OnClose();
        w.run(0.5);
        // Play passes null, which askReset turns into an in-play opening. The name is compared as
        // a string because comparing two char pointers would compare addresses.
        w.askReset(c.ingame ? nullptr : std::string(c.from) == "home" ? w.home : w.levels);
        EXPECT_EQ(w.pause->BtnReset->activeSelf(), !c.ingame);
        // askReset presses the reset in play as well, so this also shows that the press itself is
        // refused there, not just that the button is hidden.
        EXPECT_EQ(w.asking(), !c.ingame);
        if (c.ingame) {
            // Even a stray call asks nothing and wipes nothing.
            w.pause->ResetProgress();
            EXPECT_EQ(w.model->userData.CurrentLevel, 2);
            EXPECT_EQ(w.store.saves, saves);
            continue;
        }
        EXPECT_EQ(w.popup->titleText->text, "Announce");
        EXPECT_EQ(w.popup->messText->text, "Reset all progress?");
        EXPECT_TRUE(w.popup->BtnNo->activeSelf());
        EXPECT_TRUE(w.popup->isCanClose);
        EXPECT_EQ(w.ui->currentUI, w.popup);
    }
}

// The reset's row taken out in play leaves no gap: the panel closes up around it by its
// pitch, and shown again outside play everything is where it was, however often the dialog
// opens either way.
TEST(PauseGameUI, InPlayThePanelClosesUpWhereTheResetStood) {
    Settings w;
    Node& panel = *w.pause->scaleNote;
    panel.size = {800, 1000};
    Node* home = panel.createChild("BtnHome");
    home->setLocalPosition({0, -100, 0});
    Node* reset = panel.createChild("BtnReset");
    reset->setLocalPosition({10, -250, 0});
    reset->addComponent<CollapsibleRow>()->pitch = 140;
    Node* privacy = panel.createChild("BtnPrivacy");
    privacy->setLocalPosition({0, -400, 0});
    w.pause->BtnReset = reset;
    const auto layout = [&] {
        return std::to_string(static_cast<int>(panel.size.y)) + " " +
               std::to_string(static_cast<int>(home->localPosition().y)) + " " +
               std::to_string(static_cast<int>(privacy->localPosition().y)) + " " +
               (reset->activeSelf() ? "reset" : "-");
    };
    const char* closed = "860 -170 -330 -";
    const char* shown = "1000 -100 -400 reset";
    for (const auto& [ingame, want] :
         {std::pair{true, closed}, std::pair{true, closed}, std::pair{false, shown},
          std::pair{true, closed}, std::pair{false, shown}, std::pair{false, shown}}) {
        w.ui->ShowPauseGameUI(ingame);
        EXPECT_EQ(layout(), want) << (ingame ? "in play" : "outside play");
        w.pause->OnClose();
        w.run(0.5);
    }
    EXPECT_EQ(reset->localPosition().y, -250); // the row itself stays where it belongs
}

TEST(PauseGameUI, NoOrBackLeavesTheRecordAndGivesTheBackKeyToSettings) {
    for (const bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "back key" : "no");
        Settings w;
        w.playedSome();
        const std::string before = userDataText(w.model->userData);
        const int saves = w.store.saves;
        w.askReset(w.levels);
        if (byBack) {
            w.world.input().backKey();
            w.step();
        } else {
            w.popup->OnNo();
        }
        w.run(0.5);
        EXPECT_FALSE(w.asking());
        EXPECT_TRUE(w.open());
        EXPECT_EQ(w.ui->currentUI, w.pause);
        EXPECT_EQ(userDataText(w.model->userData), before);
        EXPECT_EQ(w.store.committed.at(UserModel::kKey), before);
        // The text alone would miss a save that wrote the same record again; the count catches it.
        EXPECT_EQ(w.store.saves, saves);
        EXPECT_TRUE(w.levels->node().activeSelf());
    }
}

TEST(PauseGameUI, YesStartsOverOnceSavesAndLandsOnHome) {
    for (const bool fromList : {false, true}) {
        SCOPED_TRACE(fromList ? "from the list" : "from home");
        Settings w;
        w.playedSome();
        // The dialogs hold a pointer to this record, so a reset must refill it in place. The
        // address is kept to check that.
        UserData* const live = &w.model->userData;
        w.askReset(fromList ? w.levels : w.home);
        // Taken after askReset, which has already shown home once when starting from home. From
        // the list the count is still 0, and one more show is due in both cases.
        const int homeShows = w.home->shows;
        const int saves = w.store.saves;
        // A double tap: the second Yes meets a closing popup.
        w.popup->OnYes();
        w.popup->OnYes();
        w.run(1); // the popup's fade-out, then settings' and the list's
        EXPECT_EQ(&w.model->userData, live);
        EXPECT_EQ(userDataText(*live), newPlayersText());
        EXPECT_EQ(w.store.committed.at(UserModel::kKey), newPlayersText());
        // Two taps on Yes, one save: the second must not run the reset again.
        EXPECT_EQ(w.store.saves, saves + 1);
        EXPECT_EQ(w.home->shows, homeShows + 1);
        EXPECT_FALSE(w.open());
        EXPECT_FALSE(w.asking());
        EXPECT_FALSE(w.levels->node().activeSelf());
        EXPECT_TRUE(w.home->node().activeSelf());
        EXPECT_EQ(w.ui->currentUI, w.home);

        // A late answer after the player has won again wipes nothing.
        live->updateComplete(0);
        // Level 0 was marked won just before, without saving. A second wipe would clear that mark,
        // and a second save would raise the count, so both are checked below, for the popup's
        // answer and for a direct call.
        w.popup->OnYes();
        w.pause->ResetProgress();
        w.run(0.5);
        EXPECT_TRUE(live->isLevelDone(0));
        EXPECT_EQ(w.store.saves, saves + 1);
        EXPECT_EQ(w.ui->currentUI, w.home);
    }
}

} // namespace
