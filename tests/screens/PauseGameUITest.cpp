// The settings dialog: its switches read and flip the player record, the music fades out
// and in with them, home and close lead where the screens expect, and the back key comes
// back to the screen that had it.
#include "screens/PauseGameUI.h"

#include "SoundDialogFixture.h"

#include "platform/ui/FadeGroup.h"
#include "platform/ui/StateSwitcher.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

using namespace glyph;
using namespace glyph::test;

namespace {

// A screen that takes the back key when it opens, as home and the level list do.
struct Screen : TestDialog {
    void Show(UIManager* m, const DialogParameter& parameter) override {
        TestDialog::Show(m, parameter);
        m->currentUI = this;
    }
};

struct Settings : SoundDialogWorld {
    PauseGameUI* pause = nullptr;
    Screen* home = screen("HomeUI");
    Screen* levels = screen("LevelUI");
    int ended = 0;
    int paused = 0;

    explicit Settings(bool isSound = true, bool isMusic = true)
        : SoundDialogWorld(isSound, isMusic) {
        Node* n = world.createNode("PauseGameUI");
        pause = n->addComponent<PauseGameUI>();
        pause->fadeNode = n->addComponent<FadeGroup>();
        pause->scaleNote = n->createChild("Panel");
        for (StateSwitcher** s : {&pause->sound, &pause->music}) {
            *s = n->createChild("Switch")->addComponent<StateSwitcher>();
            (*s)->addLook();
            (*s)->addLook();
        }
        pause->versionText = n->createChild("versionText")->addComponent<TextLabel>();
        pause->privacyPolicyUrl = "https://example.org/privacy-policy";
        n->setActive(false);
        ui->homeUI = home;
        ui->levelUI = levels;
        ui->pauseGameUI = pause;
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
    bool open() const { return pause->node().activeSelf(); }
};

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

} // namespace
