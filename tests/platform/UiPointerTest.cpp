/*
 * Feeds finger events into a World's input, steps frames and checks which nodes get down, up and
 * click and how buttons respond. Handlers hear of a finger during world.frame, so the tests
 * alternate input calls with frames. Recorder components and button listeners write to journals,
 * and the order of the entries is part of what is compared. The later tests change things in the
 * middle of a press or click: the listener list, nodes that are destroyed or switched off, and a
 * pooled node that is given out again.
 */
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace glyph;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Writes every pointer event it gets into a shared journal: "name.down#finger".
struct Recorder : Component, PointerDownHandler, PointerUpHandler, PointerClickHandler {
    // Keeps a reference to the caller's journal, which must live as long as the component does;
    // the name is its own copy.
    Recorder(std::vector<std::string>& journal, std::string id)
        : log(journal), name(std::move(id)) {}
    // The event is logged before the hook runs, so the entry is there even when onDown destroys or
    // switches off this very node.
    void handlePointerDown(const PointerEvent& e) override {
        record("down", e);
        if (onDown) {
            onDown();
        }
    }
    void handlePointerUp(const PointerEvent& e) override { record("up", e); }
    void handlePointerClick(const PointerEvent& e) override { record("click", e); }
    bool oneFingerPress() const override { return oneFinger; }
    // Also keeps a copy of the event, so a test can read its positions and delta after the press
    // is over.
    void record(const char* what, const PointerEvent& e) {
        log.push_back(name + "." + what + "#" + std::to_string(e.pointerId));
        last = e;
    }
    std::vector<std::string>& log;
    std::string name;
    PointerEvent last;
    std::function<void()> onDown;
    bool oneFinger = false; // a drag: a second finger ends its press
};

struct UiPointer : ::testing::Test {
    std::vector<std::string> journal; // outlives the world
    World world;

    // Takes the centre in world coordinates, also for a child: Picture at (100, 100) under
    // Building at (100, 100) gets the local position (0, 0).
    Node* box(const std::string& name, Vec2 centre, Vec2 size, Node* parent = nullptr) {
        Node* n = world.createNode(name, parent);
        const Vec2 origin = parent ? parent->worldToLocal(centre) : centre;
        n->setLocalPosition({origin.x, origin.y, 0});
        n->size = size;
        n->addComponent<Image>();
        return n;
    }
    Button* button(const std::string& name, Vec2 centre, Node* parent = nullptr) {
        Node* n = box(name, centre, {100, 100}, parent);
        auto* b = n->addComponent<Button>();
        b->addListener([this, name] { journal.push_back(name + ".onClick"); });
        return b;
    }
    // Press and release go into separate frames, so the press has been handled, with whatever its
    // handler changed, before the release arrives.
    void tap(Vec2 down, Vec2 up, int finger = 0) {
        world.input().fingerDown(finger, down);
        world.frame(kFrame);
        world.input().fingerUp(finger, up);
        world.frame(kFrame);
    }
    using Log = std::vector<std::string>;
};

TEST_F(UiPointer, DownAndUpReachTheNearestAncestorHandler) {
    Node* building = box("Building", {100, 100}, {100, 100});
    auto* rec = building->addComponent<Recorder>(journal, "building");
    Node* picture = box("Picture", {100, 100}, {60, 60}, building);
    box("Shine", {100, 100}, {20, 20}, picture);
    Node* other = box("Other", {400, 100}, {100, 100});
    other->addComponent<Recorder>(journal, "other");

    // The point lies on Shine, Picture and Building alike; the first two have no handler, so the
    // press climbs from the topmost to Building.
    world.input().fingerDown(0, {100, 100});
    world.frame(kFrame);
    EXPECT_EQ(journal, (Log{"building.down#0"}));
    EXPECT_EQ(world.events().pressedNode(0), building);

    world.input().fingerMove(0, {250, 110});
    world.frame(kFrame);
    // Released over another handler: the pressed node gets up, the other nothing, no click.
    world.input().fingerUp(0, {400, 100});
    world.frame(kFrame);
    EXPECT_EQ(journal, (Log{"building.down#0", "building.up#0"}));
    EXPECT_EQ(rec->last.position, (Vec2{400, 100}));
    EXPECT_EQ(rec->last.pressPosition, (Vec2{100, 100}));
    // The delta runs from the previous frame's position, not from the press: (400, 100) - (250,
    // 110) = (150, -10).
    EXPECT_EQ(rec->last.delta, (Vec2{150, -10}));
    EXPECT_EQ(world.events().pressedNode(0), nullptr);
}

TEST_F(UiPointer, PressOnNothingOrOnAHandlerlessTopDoesNothing) {
    Node* under = box("Under", {100, 100}, {200, 200});
    under->addComponent<Recorder>(journal, "under");
    box("Cover", {300, 300}, {100, 100}); // no handler
    tap({300, 300}, {300, 300});          // the cover alone
    tap({180, 180}, {180, 180});          // only Under
    tap({600, 600}, {600, 600});          // nothing at all
    EXPECT_EQ(journal, (Log{"under.down#0", "under.up#0", "under.click#0"}));

    // The topmost hit decides: a handlerless cover over Under swallows the press.
    box("Cover2", {100, 100}, {50, 50});
    journal.clear();
    // Cover2 is a sibling of Under, not its child, so climbing from it never meets the recorder,
    // though Under also lies beneath the finger.
    tap({100, 100}, {100, 100});
    EXPECT_TRUE(journal.empty());
}

TEST_F(UiPointer, ClickNeedsReleaseOnTheSameButton) {
    struct Case {
        const char* what;
        Vec2 release;
        bool cancel;
        Log expected;
    };
    // The icon is centred at (0, 30) in Play and is 40 high, so it spans y 110 to 150 in the
    // world; a release at (100, 130) hits it and climbs to Play, which was pressed.
    const Case cases[] = {
        {"same button", {110, 100}, false, {"Play.onClick"}},
        {"its child icon", {100, 130}, false, {"Play.onClick"}},
        {"other button", {400, 100}, false, {}},
        {"empty screen", {800, 800}, false, {}},
        {"canceled on the button", {100, 100}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own world, so no button or finger state is carried over from the one
        // before.
        World w;
        std::vector<std::string> log;
        const auto make = [&](const std::string& name, Vec2 at) {
            Node* n = w.createNode(name);
            n->setLocalPosition({at.x, at.y, 0});
            n->size = {100, 100};
            n->addComponent<Image>();
            n->addComponent<Button>()->addListener(
                [&log, name] { log.push_back(name + ".onClick"); });
            return n;
        };
        Node* play = make("Play", {100, 100});
        Node* icon = w.createNode("Icon", play);
        icon->setLocalPosition({0, 30, 0});
        icon->size = {40, 40};
        icon->addComponent<Image>();
        make("Other", {400, 100});

        w.input().fingerDown(0, {100, 100});
        w.frame(kFrame);
        if (c.cancel) {
            w.input().fingerCancel(0);
        } else {
            w.input().fingerUp(0, c.release);
        }
        w.frame(kFrame);
        EXPECT_EQ(log, c.expected);
        // The pressed state must end with the finger in every case, also when nothing is clicked
        // or the touch is canceled.
        EXPECT_FALSE(play->getComponent<Button>()->pressed());
    }
}

TEST_F(UiPointer, NonInteractableControlsTakeNoClicksButStillFeelPresses) {
    Node* dialog = world.createNode("Dialog");
    auto* group = dialog->addComponent<FadeGroup>();
    Button* yes = button("Yes", {100, 100}, dialog);
    Node* inner = world.createNode("Inner", dialog);
    // This group is never switched off itself; the dialog's flag has to reach through it to Plain.
    inner->addComponent<FadeGroup>();
    Node* plain = box("Plain", {400, 100}, {100, 100}, inner);
    plain->addComponent<Recorder>(journal, "plain");

    group->interactable = false; // a dialog fading in
    tap({100, 100}, {100, 100});
    tap({400, 100}, {400, 100});
    EXPECT_EQ(journal, (Log{"plain.down#0", "plain.up#0"}));

    group->interactable = true;
    journal.clear();
    tap({100, 100}, {100, 100});
    tap({400, 100}, {400, 100});
    EXPECT_EQ(journal, (Log{"Yes.onClick", "plain.down#0", "plain.up#0", "plain.click#0"}));

    // Here the button's own flag blocks the click while the group allows it.
    yes->setInteractable(false);
    journal.clear();
    tap({100, 100}, {100, 100});
    EXPECT_TRUE(journal.empty());

    // Made interactable between press and release: the release decides.
    yes->setInteractable(true);
    group->interactable = false;
    world.input().fingerDown(0, {100, 100});
    world.frame(kFrame);
    group->interactable = true;
    world.input().fingerUp(0, {100, 100});
    world.frame(kFrame);
    EXPECT_EQ(journal, (Log{"Yes.onClick"}));
}

TEST_F(UiPointer, TwoFingersAreIndependent) {
    button("A", {100, 100});
    button("B", {400, 100});
    Input& in = world.input();

    in.fingerDown(0, {100, 100});
    world.frame(kFrame);
    // Finger 1 presses and releases while finger 0 is still down, so B clicks first; A keeps its
    // press and clicks when finger 0 lifts.
    in.fingerDown(1, {400, 100});
    world.frame(kFrame);
    in.fingerUp(1, {400, 100});
    world.frame(kFrame);
    EXPECT_EQ(journal, (Log{"B.onClick"}));
    in.fingerUp(0, {100, 100});
    world.frame(kFrame);
    EXPECT_EQ(journal, (Log{"B.onClick", "A.onClick"}));

    // Each finger releasing on the other's button clicks neither.
    journal.clear();
    in.fingerDown(0, {100, 100});
    in.fingerDown(1, {400, 100});
    world.frame(kFrame);
    // Both lifts arrive in the same frame, each over the button the other finger pressed, so a
    // release must be matched with its own finger's press.
    in.fingerUp(0, {400, 100});
    in.fingerUp(1, {100, 100});
    world.frame(kFrame);
    EXPECT_TRUE(journal.empty());
}

// Every press ends exactly once, however it ends: what a drag does at its end it does in
// its pointer-up alone.
TEST_F(UiPointer, APressGetsExactlyOneUp) {
    Node* building = box("Building", {100, 100}, {100, 100});
    auto* rec = building->addComponent<Recorder>(journal, "building");
    rec->oneFinger = true;
    Node* other = box("Other", {400, 100}, {100, 100});
    other->addComponent<Recorder>(journal, "other");
    Input& in = world.input();
    struct Case {
        const char* what;
        std::function<void()> end; // from a press of finger 0 on the building, one frame old
        Log expected;
    };
    // In the first case the order counts too: the building gets its up before the other handler
    // gets its down.
    const Case cases[] = {
        {"a second finger on another handler",
         [&] {
             in.fingerDown(1, {400, 100});
             world.frame(kFrame);
         },
         {"building.down#0", "building.up#0", "other.down#1"}},
        {"a second finger on nothing",
         [&] {
             in.fingerDown(1, {800, 800});
             world.frame(kFrame);
         },
         {"building.down#0", "building.up#0"}},
        {"a lift whose frame was never dispatched",
         [&] {
             in.fingerUp(0, {100, 100});
             in.beginFrame(); // latched, then lost: the finger is gone at the next frame
             world.frame(kFrame);
         },
         {"building.down#0", "building.up#0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        in.fingerDown(0, {100, 100});
        world.frame(kFrame);
        in.fingerMove(0, {150, 100});
        world.frame(kFrame);
        c.end();
        EXPECT_EQ(journal, c.expected);
        // In the last case the lost lift was at (100, 100), yet the up reports the last move,
        // (150, 100).
        EXPECT_EQ(rec->last.position, (Vec2{150, 100})) << "ended where the finger was last";
        EXPECT_EQ(world.events().pressedNode(0), nullptr);
        // The first finger's lift and the second's end nothing more, and click nothing.
        in.fingerUp(0, {100, 100});
        in.fingerUp(1, {400, 100});
        world.frame(kFrame);
        world.frame(kFrame);
        const Log ended = journal;
        EXPECT_EQ(std::count(ended.begin(), ended.end(), "building.up#0"), 1);
        EXPECT_EQ(std::count(ended.begin(), ended.end(), "building.click#0"), 0);
    }

    // A handler that is no drag keeps its press beside a second finger, and clicks.
    rec->oneFinger = false;
    journal.clear();
    in.fingerDown(0, {100, 100});
    world.frame(kFrame);
    // Finger 1 makes a whole press and click of its own while finger 0 still holds the building.
    tap({400, 100}, {400, 100}, 1);
    in.fingerUp(0, {100, 100});
    world.frame(kFrame);
    EXPECT_EQ(journal, (Log{"building.down#0", "other.down#1", "other.up#1", "other.click#1",
                            "building.up#0", "building.click#0"}));
}

TEST_F(UiPointer, ButtonTintFollowsPressAndInteractable) {
    Node* n = box("Btn", {100, 100}, {100, 100});
    auto* img = n->getComponent<Image>();
    auto* b = n->addComponent<Button>(); // picks up the Image on its own node
    ASSERT_EQ(b->targetGraphic(), img);
    b->pressedColor = {0.5f, 0.5f, 0.5f, 1};

    world.input().fingerDown(0, {100, 100});
    world.frame(kFrame);
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(img->tint, b->pressedColor);
    EXPECT_FLOAT_EQ(drawColor(*img).r, 0.5f);
    // Released away from the button: no click comes of it, but the tint must still return to
    // normal.
    world.input().fingerUp(0, {300, 300});
    world.frame(kFrame);
    EXPECT_EQ(img->tint, b->normalColor);

    b->setInteractable(false);
    // The button's own flag changes the tint at once, with no frame in between, unlike the group
    // flag below.
    EXPECT_EQ(img->tint, b->disabledColor);
    EXPECT_FLOAT_EQ(effectiveAlpha(*img), b->disabledColor.a);
    b->setInteractable(true);
    n->addComponent<FadeGroup>()->interactable = false;
    world.frame(kFrame); // fade group flags are picked up each frame
    EXPECT_EQ(img->tint, b->disabledColor);

    // Retargeted: the old graphic goes back to its own colour.
    auto* other = box("Icon", {100, 100}, {10, 10}, n)->getComponent<Image>();
    b->setTargetGraphic(other);
    // The button is still disabled through its group, so the new graphic takes the disabled tint
    // at once while the old one returns to the default Color.
    EXPECT_EQ(img->tint, Color{});
    EXPECT_EQ(other->tint, b->disabledColor);
}

TEST_F(UiPointer, ListenersRunInOrderAndMayEditTheList) {
    Node* n = box("Btn", {100, 100}, {100, 100});
    auto* b = n->addComponent<Button>();
    Log calls;
    // Captured by reference, because the first listener is added before the id it removes exists.
    Button::ListenerId second = 0;
    b->addListener([&] {
        calls.push_back("first");
        b->removeListener(second);                        // removed before its turn: not called
        b->addListener([&] { calls.push_back("late"); }); // runs from the next click
    });
    second = b->addListener([&] { calls.push_back("second"); });
    b->addListener([&] { calls.push_back("third"); });

    tap({100, 100}, {100, 100});
    EXPECT_EQ(calls, (Log{"first", "third"}));
    // Three were added, then the click removed one and added one: 3 - 1 + 1 = 3.
    EXPECT_EQ(b->listenerCount(), 3u);
    EXPECT_FALSE(b->removeListener(second));

    calls.clear();
    b->clearListeners();
    b->addListener([&] {
        calls.push_back("only");
        b->clearListeners();
    });
    // The second tap shows that clearing from inside the listener lasted; otherwise "only" would
    // appear twice.
    tap({100, 100}, {100, 100});
    tap({100, 100}, {100, 100});
    EXPECT_EQ(calls, (Log{"only"}));
    EXPECT_EQ(b->listenerCount(), 0u);
}

// A one-shot listener takes itself off and goes on using what it captured; so does one
// that clears the whole list. Their captures must live until they return.
TEST_F(UiPointer, ListenerRemovingItselfKeepsItsCapturesUntilItReturns) {
    Node* n = box("Btn", {100, 100}, {100, 100});
    auto* b = n->addComponent<Button>();
    Log calls;
    Button::ListenerId once = 0;
    // A string this long keeps its text on the heap. If the listener were destroyed while it still
    // runs, reading name would touch freed memory, which a short string could hide.
    const std::string name = "a name too long for any small-buffer storage";
    once = b->addListener([b, &once, &calls, name] {
        b->removeListener(once);
        calls.push_back(name);
    });
    // Second in the list, it must still run on the first tap although the listener before it has
    // just removed itself.
    b->addListener([b, &calls, name] {
        b->clearListeners();
        calls.push_back(name + " (cleared)");
    });
    tap({100, 100}, {100, 100});
    tap({100, 100}, {100, 100});
    EXPECT_EQ(calls, (Log{name, name + " (cleared)"}));
    EXPECT_EQ(b->listenerCount(), 0u);
}

TEST_F(UiPointer, HandlersMayDestroyWhatOthersPress) {
    // Finger 0 holds a building; finger 1's button click tears the building down at once.
    Node* building = box("Building", {100, 100}, {100, 100});
    building->addComponent<Recorder>(journal, "building");
    Button* close = button("Close", {400, 100});
    // The node and its recorder go during finger 1's click, while finger 0's press on them is
    // still open; finger 0's later lift must find nothing to call.
    close->addListener([&] { world.destroyImmediate(building); });

    world.input().fingerDown(0, {100, 100});
    world.frame(kFrame);
    tap({400, 100}, {400, 100}, 1);
    world.input().fingerUp(0, {100, 100});
    world.frame(kFrame);
    EXPECT_EQ(journal, (Log{"building.down#0", "Close.onClick"}));

    // A press that destroys its own node (deferred) gets no up and no click later.
    Node* token = box("Token", {700, 100}, {100, 100});
    auto* rec = token->addComponent<Recorder>(journal, "token");
    rec->onDown = [&] { world.destroy(token); };
    journal.clear();
    // The destroy is carried out at the end of the press frame, so the token is gone before the
    // release is dispatched in the next.
    tap({700, 100}, {700, 100});
    EXPECT_EQ(journal, (Log{"token.down#0"}));

    // A press that switches its own node off: inactive handlers hear nothing more.
    Node* chip = box("Chip", {100, 400}, {100, 100});
    auto* chipRec = chip->addComponent<Recorder>(journal, "chip");
    // Unlike the token, the chip still exists when the finger lifts; being inactive is what keeps
    // up and click from it.
    chipRec->onDown = [&] { chip->setActive(false); };
    journal.clear();
    tap({100, 400}, {100, 400});
    EXPECT_EQ(journal, (Log{"chip.down#0"}));
}

TEST_F(UiPointer, APressOnACopyGivenBackDoesNotReachItsNextUse) {
    world.pool().registerTemplate("Crate", [this](Node& parent) {
        Node* n = box("Crate", {0, 0}, {100, 100}, &parent);
        n->addComponent<Recorder>(journal, "crate");
        return n;
    });
    Node* crate = world.pool().spawn("Crate", nullptr, false);
    crate->setLocalPosition({100, 100, 0});
    world.input().fingerDown(0, {100, 100});
    world.frame(kFrame);
    // Given back while the finger is still down. The next spawn returns the same address, so a
    // press remembered by bare pointer would send its up and click to the new use.
    world.pool().despawn(crate);
    ASSERT_EQ(world.pool().spawn("Crate", nullptr, false), crate); // same place, new use
    world.input().fingerUp(0, {100, 100});
    world.frame(kFrame);
    EXPECT_EQ(journal, (Log{"crate.down#0"}));
}

} // namespace
