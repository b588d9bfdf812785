/*
 * Checks the screen manager in a headless world: its single instance, back key routing, delayed
 * calls, quitting, first and later starts, and showing, hiding and dumping dialogs. Every test
 * builds its own DialogWorld, fills the manager's dialog slots with test dialogs where it needs
 * them, calls an operation and then steps frames of 1/60 s. Event listeners and dialog openings
 * write to the same journal, so comparing the whole journal also proves what did not happen. Frame
 * counts are part of the expectations: a fade takes 18 frames, which is 0.3 s.
 */
#include "DialogFixture.h"

#include "flow/GameManager.h"
#include "platform/routine/RoutineScheduler.h"
#include "screens/UIDump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace glyph::test {
namespace {

// Notes each event it hears, with whether the device was asked to quit by then.
struct EventListener {
    // The world's own journal, where a dialog's opening also appears, as "HomeUI:show".
    std::vector<std::string>* journal;
    HeadlessDevice* device;
    // The text depends on the device's state at the moment of the call, which is how a test can
    // tell the order of event and quit request afterwards.
    void quit() { journal->push_back(device->quitRequested() ? "appQuit after quit" : "appQuit"); }
    void start() { journal->push_back("start"); }
};

TEST(UIManager, IsTheOneInstanceWhileItLives) {
    {
        DialogWorld w;
        EXPECT_EQ(UIManager::Instance, w.ui);
        Node* second = w.world.createNode("Second");
        second->addComponent<UIManager>();
        w.step();
        EXPECT_EQ(w.world.find("Second"), nullptr); // destroyed its own object
        EXPECT_EQ(UIManager::Instance, w.ui);
        w.world.destroy(&w.ui->node());
        w.step();
        EXPECT_EQ(UIManager::Instance, nullptr);
    }
    {
        DialogWorld w;
        // A new manager can take the place only because the first one cleared Instance when it was
        // destroyed.
        EXPECT_EQ(UIManager::Instance, w.ui);
    }
    // Here nobody destroyed the manager's node: the end of the world itself must clear Instance.
    EXPECT_EQ(UIManager::Instance, nullptr);
}

// The back key goes to the dialog that has it, else to play (which opens its settings),
// once per press: the press that closes a dialog opens nothing.
TEST(UIManager, BackKeyGoesToCurrentUIOrToPlayOncePerPress) {
    DialogWorld w;
    TestDialog* home = w.dialog(true, true, "HomeUI");
    TestDialog* pause = w.dialog(true, true, "PauseGameUI");
    w.ui->homeUI = home;
    w.ui->pauseGameUI = pause;
    int inPlay = 0;
    // The callback captures nothing; it gets the counter's address back as its argument.
    w.ui->OnBackInPlay.add(&inPlay, [](void* n) { ++*static_cast<int*>(n); });

    w.world.input().backKey(); // nobody has it: play's
    w.step();
    EXPECT_EQ(home->backs + pause->backs, 0);
    EXPECT_EQ(inPlay, 1);

    // The pause dialog during play: its back closes it and hands the key back to nobody.
    w.ui->ShowPauseGameUI(true);
    // The test gives the key to the dialog by hand; showing it is a separate matter.
    w.ui->currentUI = pause;
    // Clearing currentUI during the press is the hard case: a manager that looked at it again
    // after calling the dialog would find null and pass the same press on to play, making inPlay
    // 2.
    pause->onBack = [&] {
        w.ui->currentUI = nullptr;
        pause->Hide({});
    };
    w.step(18);
    w.world.input().backKey();
    w.step();
    EXPECT_EQ(pause->backs, 1);
    EXPECT_EQ(w.ui->currentUI, nullptr);
    // Longer than the 18-frame fade-out, so the dialog is switched off by then, and a press
    // handled again on a later frame would show in the counts.
    w.step(30);
    EXPECT_EQ(pause->backs, 1);
    EXPECT_FALSE(pause->node().activeSelf());
    EXPECT_EQ(inPlay, 1);

    // The home dialog was never shown here, yet it gets the key: routing goes by currentUI, not by
    // what is on screen.
    w.ui->currentUI = home;
    w.world.input().backKey();
    w.step();
    EXPECT_EQ(home->backs, 1);
    EXPECT_EQ(pause->backs, 1);
    EXPECT_EQ(inPlay, 1);
}

struct DelayCase {
    const char* name;
    float seconds;
    float timeScale;
    // One frame of waiting plus seconds / timeScale * 60. For 0.2 s at half speed that is 1 + 24 =
    // 25. A wait of zero still takes a frame of its own, hence 2.
    int frames; // frames until the call runs
};

// GoogleTest finds this by argument type and prints the name instead of the struct's raw bytes.
void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << c.name;
}

class DelayCall : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayCall, WaitsAFrameThenTheSecondsOfGameTime) {
    const DelayCase& c = GetParam();
    DialogWorld w;
    w.world.time().timeScale = c.timeScale;
    int calls = 0;
    w.ui->DelayCall(c.seconds, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    // Stops one frame short, so that together with the next step the call is pinned to exactly one
    // frame.
    w.step(c.frames - 1);
    EXPECT_EQ(calls, 0);
    w.step(1);
    EXPECT_EQ(calls, 1);
    w.step(60);
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Times, DelayCall,
                         ::testing::Values(DelayCase{"Zero", 0.0f, 1, 2},
                                           DelayCase{"ResultSound", 0.2f, 1, 13},
                                           DelayCase{"HalfSecond", 0.5f, 1, 31},
                                           DelayCase{"HalfSpeed", 0.2f, 0.5f, 25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DelayCallRules, StopsOnItsHandleAndSkipsAnEmptyCall) {
    DialogWorld w;
    int calls = 0;
    RoutineHandle h = w.ui->DelayCall(0.1f, [&] { ++calls; });
    // Invoking an empty std::function throws std::bad_function_call, so the manager has to test it
    // before the call.
    w.ui->DelayCall(0.1f, std::function<void()>{});
    w.world.routines().stop(h);
    w.step(30);
    EXPECT_EQ(calls, 0);

    w.world.time().timeScale = 0; // game time stands still: only the frame wait passes
    w.ui->DelayCall(0.0f, [&] { ++calls; });
    // Adding 10 instead of 1 keeps the two calls apart in one counter: 1 means only the zero wait
    // ran, 11 means each ran once.
    w.ui->DelayCall(0.1f, [&] { calls += 10; });
    w.step(30);
    EXPECT_EQ(calls, 1);
    w.world.time().timeScale = 1;
    // With time moving again, the 0.1 s wait needs about six frames, so seven cover it.
    w.step(7);
    EXPECT_EQ(calls, 11);
}

TEST(DelayCallRules, TheGameManagersDelayedCallsRunOnTheScreenManager) {
    DialogWorld w;
    Node* gmNode = w.world.createNode("GameManager");
    auto* gm = gmNode->addComponent<GameManager>();
    int calls = 0;
    // Since the call outlives the game manager, whatever it captures must do so as well.
    gm->delayedCall(0.2f, [&calls] { ++calls; });
    w.world.destroy(gmNode); // the call is not the game manager's: it still runs
    w.step(13);
    EXPECT_EQ(calls, 1);
}

TEST(UIManagerQuit, CallQuitGameFiresOnAppQuitThenQuitsOnce) {
    DialogWorld w;
    EventListener l{&w.journal, &w.device};
    w.ui->OnAppQuit.add<&EventListener::quit>(&l);
    w.ui->CallQuitGame();
    // Plain "appQuit" shows that the event fired before the device was asked to quit, so listeners
    // still run ahead of the request.
    EXPECT_EQ(w.journal, (std::vector<std::string>{"appQuit"}));
    EXPECT_EQ(w.device.quitRequests(), 1);
    w.world.quit(); // what the loop does with the device's quit
    // The world's quit follows the manager's own and must not fire the event a second time.
    EXPECT_EQ(w.journal.size(), 1u);
}

TEST(UIManagerQuit, ClosingTheWindowFiresOnAppQuitToo) {
    DialogWorld w;
    EventListener l{&w.journal, &w.device};
    w.ui->OnAppQuit.add<&EventListener::quit>(&l);
    w.world.quit();
    EXPECT_EQ(w.journal, (std::vector<std::string>{"appQuit"}));
    EXPECT_TRUE(w.world.quitRequested());
}

TEST(UIManagerInit, TheVeryFirstPlayStartsTheLevelAndShowsNothing) {
    for (bool seam : {false, true}) { // a new record's answer without the player record
        DialogWorld w;
        TestDialog* home = w.dialog(true, true, "HomeUI");
        w.ui->homeUI = home;
        if (seam) {
            w.ui->isFirstPlay = [] { return true; };
        }
        EventListener l{&w.journal, &w.device};
        // Has to be connected before Init, which fires the event during the call.
        w.ui->OnStartGame.add<&EventListener::start>(&l);
        auto* gm = w.world.createNode("GameManager")->addComponent<GameManager>();
        w.ui->Init(gm);
        EXPECT_EQ(w.ui->gameManager, gm);
        EXPECT_EQ(w.journal, (std::vector<std::string>{"start"}));
        EXPECT_FALSE(home->node().activeSelf());
        EXPECT_EQ(w.ui->currentUI, nullptr);
    }
}

TEST(UIManagerInit, ALaterPlayOpensTheHomeScreen) {
    DialogWorld w;
    TestDialog* home = w.dialog(true, true, "HomeUI");
    w.ui->homeUI = home;
    w.ui->isFirstPlay = [] { return false; };
    EventListener l{&w.journal, &w.device};
    w.ui->OnStartGame.add<&EventListener::start>(&l);
    // Opening the home screen works without a game manager.
    w.ui->Init(nullptr);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"HomeUI:show"}));
    EXPECT_EQ(home->uIManager, w.ui);
    EXPECT_TRUE(home->node().activeSelf());
    // The dialog is active at once but takes no input until its fade-in ends, 18 frames later.
    EXPECT_FALSE(home->fadeNode->interactable);
    w.step(18);
    EXPECT_TRUE(home->fadeNode->interactable);
}

TEST(UIManagerDialogs, EachOperationHandsItsDialogItsParameters) {
    DialogWorld w;
    // With both flags false these dialogs do not fade, so the hides further down take effect
    // without a step.
    TestDialog* home = w.dialog(false, false, "HomeUI");
    TestDialog* level = w.dialog(false, false, "LevelUI");
    TestDialog* pause = w.dialog(false, false, "PauseGameUI");
    TestDialog* popup = w.dialog(false, false, "PopupUI");
    TestDialog* tutorial = w.dialog(false, false, "TutorialUI");
    w.ui->homeUI = home;
    w.ui->levelUI = level;
    w.ui->pauseGameUI = pause;
    w.ui->popupUI = popup;
    w.ui->tutorialUI = tutorial;

    w.ui->ShowHomeUI();
    w.ui->ShowLvUI();
    EXPECT_TRUE(home->got.empty());
    EXPECT_TRUE(level->got.empty());
    w.ui->ShowPauseGameUI(true);
    ASSERT_EQ(pause->got.size(), 1u);
    EXPECT_TRUE(dialogValue<bool>(pause->got, 0));
    w.ui->ShowTutorialUI(2);
    ASSERT_EQ(tutorial->got.size(), 1u);
    // The last argument is the fallback for a value that cannot be read; -1 differs from the
    // expected 2, so a fallback cannot pass for the real value.
    EXPECT_EQ(dialogValue<std::int32_t>(tutorial->got, 0, -1), 2);

    int yes = 0;
    w.ui->ShowPopupUI(
        "Quit", "Leave the mill?", [&] { ++yes; }, {}, true, false);
    ASSERT_EQ(popup->got.size(), 6u);
    EXPECT_EQ(dialogValue<std::string>(popup->got, 0), "Quit");
    EXPECT_EQ(dialogValue<std::string>(popup->got, 1), "Leave the mill?");
    DialogCallback onYes = dialogValue<DialogCallback>(popup->got, 2);
    ASSERT_TRUE(onYes);
    onYes();
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(dialogValue<DialogCallback>(popup->got, 3)); // null stays null
    EXPECT_TRUE(dialogValue<bool>(popup->got, 4));
    // The fallback is true here, so false can only come from the parameters.
    EXPECT_FALSE(dialogValue<bool>(popup->got, 5, true));
    EXPECT_EQ(dialogValue<std::int32_t>(popup->got, 4, 7), 7); // not an integer there
    for (TestDialog* d : {home, level, pause, popup, tutorial}) {
        EXPECT_EQ(d->uIManager, w.ui);
    }

    w.ui->HideHomeUI();
    w.ui->HideTutorialUI();
    EXPECT_FALSE(home->node().activeSelf());
    EXPECT_FALSE(tutorial->node().activeSelf());
    EXPECT_TRUE(level->node().activeSelf());
}

TEST(UIManagerDialogs, ADialogNotInTheSceneOpensNothingAndSaysNothing) {
    DialogWorld w;
    // Log lines and root children are counted before the calls, as the world already has some of
    // its own.
    const std::size_t lines = w.world.log().lines().size();
    const std::size_t nodes = w.world.root().childCount();
    w.ui->ShowHomeUI();
    w.ui->HideHomeUI();
    w.ui->ShowLvUI();
    w.ui->ShowPauseGameUI(false);
    w.ui->ShowPopupUI(
        "t", "m", [] {}, [] {}, true, true);
    w.ui->ShowTutorialUI(0);
    w.ui->HideTutorialUI();
    w.world.input().backKey();
    w.step(30);
    EXPECT_EQ(w.world.log().lines().size(), lines);
    EXPECT_EQ(w.world.root().childCount(), nodes);
    EXPECT_EQ(w.ui->currentUI, nullptr);
}

TEST(UIManagerDump, NamesCurrentUIAndTheDialogsSwitchedOn) {
    DialogWorld w;
    EXPECT_EQ(uiDump(*w.ui), nlohmann::json::parse(R"({"currentUI":null,"open":[]})"));
    TestDialog* home = w.dialog(true, true, "HomeUI");
    TestDialog* pause = w.dialog(true, true, "PauseGameUI");
    w.ui->homeUI = home;
    w.ui->pauseGameUI = pause;
    w.ui->ShowPauseGameUI(false);
    w.ui->ShowHomeUI();
    w.ui->currentUI = pause;
    // The pause dialog was shown first but is listed second, so the list does not follow the order
    // of opening.
    EXPECT_EQ(uiDump(*w.ui), nlohmann::json::parse(
                                 R"({"currentUI":"PauseGameUI","open":["HomeUI","PauseGameUI"]})"));
    home->Hide({});
    w.step(17);
    // A dialog counts as open while its node is active, which lasts through the fade-out: still
    // there after 17 frames, gone on the 18th.
    EXPECT_EQ(uiDump(*w.ui)["open"].size(), 2u); // still fading out
    w.step(1);
    EXPECT_EQ(uiDump(*w.ui)["open"], nlohmann::json::parse(R"(["PauseGameUI"])"));
}

} // namespace
} // namespace glyph::test
