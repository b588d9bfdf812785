/*
 * Checks how SDL events turn into the engine's touches, keys, wheel and pause state. A test pushes
 * made-up events onto SDL's queue; frame() drains them through the mapper and advances the world
 * one step, and the assertions then read the world's input. Positions arrive as window points or
 * fractions with y down and must come out as pixels with y up, on a screen with two pixels to the
 * point. Touches and held keys carry over from one frame() to the next, so the order of pushes and
 * frames matters.
 */
#include "SdlTestSupport.h"

#include "platform/core/World.h"
#include "platform/sdl/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyph {
namespace {

// Events go through SDL's own queue (dummy video driver, no display) and then through
// the mapper, as in the window's loop.
class InputMappingTest : public ::testing::Test {
protected:
    // The driver member has set SDL_VIDEODRIVER by now, so video starts without a display.
    // Starting SDL can queue events of its own; the flush leaves only what a test pushes, which
    // matters where the actions are compared as a whole list.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // A window of 270 x 480 points drawn at 540 x 960 pixels.
        input.setWindowSize(270, 480, 540, 960);
    }
    void TearDown() override { SDL_Quit(); }

    // SDL copies the event into its queue, so the address of a parameter will do. The result is 1
    // when queued, 0 when a filter drops it and negative on error. A failed ASSERT returns from
    // this helper only; the test goes on.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    // xrel and yrel stay 0, so a delta seen by a test was worked out from positions, not taken
    // from the event.
    void mouseMove(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    // x and y are fractions of the window with y down, not points as for the mouse: (0.5, 0.25)
    // comes out as pixel (270, 720), since 960 - 0.25 * 960 = 720.
    void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    void key(SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        push(e);
    }
    // mod travels in the event itself. No events for Ctrl or Shift are pushed, so the mapper has
    // to read the modifiers from here.
    void gameKey(SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        push(e);
    }
    void windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        push(e);
    }
    // Hands every queued event to the mapper, then runs a frame.
    std::vector<SdlInput::Action> frame() {
        // Action::None is left out, so events that do not concern the window give an empty list.
        std::vector<SdlInput::Action> actions;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (auto a = input.handle(e); a != SdlInput::Action::None) {
                actions.push_back(a);
            }
        }
        // Runs even when the queue was empty: a frame without events is what turns Moved into
        // Stationary and removes an ended touch.
        world.frame(1.0 / 60);
        return actions;
    }
    const Input& in() { return world.input(); }

    // Declared first so that the variable is set before SetUp starts SDL. input works on world, so
    // world has to stay above it.
    test::ScopedEnv driver{"SDL_VIDEODRIVER", "dummy"};
    World world;
    SdlInput input{world};
};

// Follows one press through Began, Moved, Stationary, Ended and gone, a frame each. The move from
// (10, 30) to (15, 20) in points is (20, 900) to (30, 920) in pixels, hence the delta of (10, 20).
TEST_F(InputMappingTest, LeftMouseIsFingerZeroWithPhasesAndFlippedY) {
    mouseButton(true, 10, 30); // pixels (20, 60 from the top) -> y up 900
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).fingerId, 0);
    EXPECT_EQ(in().touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in().touch(0).position, (Vec2{20, 900}));
    EXPECT_TRUE(in().primaryPressedThisFrame());

    mouseMove(15, 20);
    frame();
    EXPECT_EQ(in().touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in().touch(0).deltaPosition, (Vec2{10, 20}));

    frame();
    EXPECT_EQ(in().touch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(in().primaryHeld());

    mouseButton(false, 15, 20);
    frame();
    EXPECT_EQ(in().touch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in().primaryReleasedThisFrame());
    frame();
    EXPECT_EQ(in().touchCount(), 0);
}

// The pointer follows a hovering mouse without any touch: (50, 100) in points is 200 pixels from
// the top, so y up is 960 - 200 = 760.
TEST_F(InputMappingTest, OtherButtonsAndHoverPressNothing) {
    mouseButton(true, 10, 10, SDL_BUTTON_RIGHT);
    mouseMove(50, 100);
    frame();
    EXPECT_EQ(in().touchCount(), 0);
    EXPECT_EQ(in().pointerPosition(), (Vec2{100, 760}));
    mouseButton(false, 10, 10, SDL_BUTTON_RIGHT);
    frame();
    EXPECT_FALSE(in().primaryReleasedThisFrame());
}

TEST_F(InputMappingTest, TouchIsNotAlsoCountedAsAMousePress) {
    // SDL reports the mouse press it makes up from a touch before the touch itself.
    mouseButton(true, 135, 120, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    // The same spot as the mouse press: 135 of 270 is 0.5 and 120 of 480 is 0.25. Counting both
    // would give two touches for one finger.
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).fingerId, 0);
    EXPECT_EQ(in().touch(0).position, (Vec2{270, 720}));

    // Both events tell of one move, from 240 to 480 pixels below the top, so y up falls by 240
    // once.
    mouseMove(135, 240, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f);
    frame();
    EXPECT_EQ(in().touch(0).deltaPosition, (Vec2{0, -240}));

    mouseButton(false, 135, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(in().touchCount(), 0);
}

// SDL's finger ids can be any number, the engine's count up from 0: here 1000 becomes 0 and 2000
// becomes 1.
TEST_F(InputMappingTest, FingersGetTheLowestFreeIdAndMouseTouchesAreDropped) {
    finger(SDL_FINGERDOWN, 1000, 0.1f, 0.1f);
    finger(SDL_FINGERDOWN, 2000, 0.9f, 0.9f);
    finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f, SDL_MOUSE_TOUCHID); // made up from the mouse
    frame();
    ASSERT_EQ(in().touchCount(), 2);
    EXPECT_EQ(in().touch(0).fingerId, 0);
    EXPECT_EQ(in().touch(1).fingerId, 1);

    finger(SDL_FINGERUP, 1000, 0.1f, 0.1f);
    frame();
    // The frame before reported finger 0 as Ended; this one drops it, which frees the id for the
    // next finger.
    frame();
    finger(SDL_FINGERDOWN, 3000, 0.3f, 0.3f);
    frame();
    // Looked up by id, not by index, so the check does not depend on the order in which touches
    // are listed.
    ASSERT_NE(in().touchById(0), nullptr) << "a new finger reuses the freed id";
    EXPECT_EQ(in().touchById(0)->phase, TouchPhase::Began);
    EXPECT_EQ(in().touchById(1)->phase, TouchPhase::Stationary);

    // The mouse cannot take finger 0 while a real finger has it.
    mouseButton(true, 10, 10);
    frame();
    EXPECT_EQ(in().touchCount(), 2);
}

// Two wheel events in one frame add up, the flipped one negated: 1.5 - 0.5 = 1. The whole-number y
// would give 1 - 1 = 0, so this also shows that preciseY is used. The pointer is 160 pixels from
// the top, so y up is 800.
TEST_F(InputMappingTest, WheelCarriesAmountAndPointerPosition) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 1.5f;
    e.wheel.y = 1;
    e.wheel.mouseX = 100;
    e.wheel.mouseY = 80;
    push(e);
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED; // "natural" scrolling reports it reversed
    e.wheel.preciseY = 0.5f;
    push(e);
    frame();
    EXPECT_FLOAT_EQ(in().wheel(), 1.0f);
    EXPECT_EQ(in().wheelPosition(), (Vec2{200, 800}));
    frame();
    EXPECT_FLOAT_EQ(in().wheel(), 0.0f);
}

// Escape and the Android back key come as keys of their own; the system's repeat is a
// press again, not a new one.
TEST_F(InputMappingTest, EscapeAndAndroidBackAreKeysOfTheirOwnOncePerPress) {
    const struct {
        SDL_Keycode key;
        bool repeat;
        Key engine;
    } cases[] = {
        {SDLK_ESCAPE, false, Key::Escape},
        {SDLK_AC_BACK, false, Key::Back},
        {SDLK_ESCAPE, true, Key::Escape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + (c.repeat ? " repeat" : ""));
        key(c.key, c.repeat);
        frame();
        EXPECT_TRUE(in().keyPressedThisFrame(c.engine));
        // The two queries differ only on a repeat: keyPressedThisFrame counts it,
        // keyWentDownThisFrame does not.
        EXPECT_EQ(in().keyWentDownThisFrame(c.engine), !c.repeat);
        frame();
        EXPECT_FALSE(in().keyPressedThisFrame(c.engine));
        EXPECT_FALSE(in().keyWentDownThisFrame(c.engine));
    }
}

TEST_F(InputMappingTest, MapKeysAreHeldUntilLetGoAndRepeatAsPresses) {
    // Keypad keys share the engine key of their twin on the main block, so SDLK_0 and SDLK_KP_0
    // both give Digit0, while Plus and Equals stay apart.
    const struct {
        SDL_Keycode sym;
        Key key;
    } cases[] = {
        {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},
        {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},
        {SDLK_w, Key::W},
        {SDLK_a, Key::A},
        {SDLK_s, Key::S},
        {SDLK_d, Key::D},
        {SDLK_PLUS, Key::Plus},
        {SDLK_EQUALS, Key::Equals},
        {SDLK_KP_PLUS, Key::Plus},
        {SDLK_MINUS, Key::Minus},
        {SDLK_KP_MINUS, Key::Minus},
        {SDLK_0, Key::Digit0},
        {SDLK_KP_0, Key::Digit0},
        {SDLK_KP_7, Key::Digit7},
        {SDLK_z, Key::Z},
    };
    // Each row ends with a release because a later row may use the same engine key, which would
    // otherwise still be held.
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        gameKey(c.sym, true);
        frame();
        EXPECT_TRUE(in().keyHeld(c.key));
        EXPECT_TRUE(in().keyPressedThisFrame(c.key));
        frame();
        EXPECT_TRUE(in().keyHeld(c.key));
        EXPECT_FALSE(in().keyPressedThisFrame(c.key));
        gameKey(c.sym, true, KMOD_NONE, true); // the system's repeat
        frame();
        EXPECT_TRUE(in().keyPressedThisFrame(c.key));
        gameKey(c.sym, false);
        frame();
        EXPECT_FALSE(in().keyHeld(c.key));
    }
    // A key carries the modifiers held with it, left and right alike, the locks none; a
    // repeat carries its own.
    const struct {
        Uint16 sdl;
        KeyMods mods;
    } mods[] = {
        {KMOD_LCTRL, KeyMods::Ctrl},
        {KMOD_RSHIFT, KeyMods::Shift},
        {KMOD_RALT, KeyMods::Alt},
        {KMOD_LGUI, KeyMods::Gui},
        {KMOD_RCTRL | KMOD_LSHIFT | KMOD_CAPS | KMOD_NUM, KeyMods::Ctrl | KeyMods::Shift},
    };
    for (const auto& m : mods) {
        SCOPED_TRACE(m.sdl);
        gameKey(SDLK_a, true, m.sdl);
        frame();
        EXPECT_TRUE(in().keyHeld(Key::A));
        EXPECT_EQ(in().keyMods(Key::A), m.mods);
        // The repeat comes with the modifiers already let go, so the stored ones must be replaced,
        // not kept or merged.
        gameKey(SDLK_a, true, KMOD_NONE, true);
        frame();
        EXPECT_EQ(in().keyMods(Key::A), KeyMods::None);
        gameKey(SDLK_a, false);
        frame();
    }
    // A release counts whatever is held.
    gameKey(SDLK_a, true);
    frame();
    gameKey(SDLK_a, false, KMOD_LCTRL);
    frame();
    EXPECT_FALSE(in().keyHeld(Key::A));
    // Focus lost: a key held then is let go, as its release may never come.
    gameKey(SDLK_LEFT, true);
    frame();
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    EXPECT_FALSE(in().keyHeld(Key::Left));
}

// handle() only reports these; acting on them is left to the caller. The whole list is compared,
// so an extra action would fail too.
TEST_F(InputMappingTest, WindowKeysAndResizeAreActionsForTheWindow) {
    key(SDLK_F11);
    EXPECT_EQ(frame(), std::vector{SdlInput::Action::ToggleFullscreen});
    key(SDLK_F12);
    EXPECT_EQ(frame(), std::vector{SdlInput::Action::Screenshot});
    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    EXPECT_EQ(frame(), std::vector{SdlInput::Action::Resized});
}

// Out of sight (minimised, hidden) the window also stops drawing: its actions say so.
TEST_F(InputMappingTest, FocusMinimiseAndHidePauseAndLiftHeldFingers) {
    using A = SdlInput::Action;
    const struct {
        SDL_WindowEventID away, back;
        A awayAction, backAction;
    } cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, A::None, A::None},
        {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, A::Hidden, A::Shown},
        {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, A::Hidden, A::Shown},
    };
    // frame() never returns None, so the focus row expects an empty list.
    const auto actions = [](A a) { return a == A::None ? std::vector<A>{} : std::vector{a}; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        mouseButton(true, 10, 10);
        frame();
        windowEvent(c.away);
        EXPECT_EQ(frame(), actions(c.awayAction));
        EXPECT_TRUE(world.appPaused());
        // The touch stays for one frame as Canceled, so whoever follows it learns that it ended.
        ASSERT_EQ(in().touchCount(), 1);
        EXPECT_EQ(in().touch(0).phase, TouchPhase::Canceled);
        // The release that comes after the pause finds nothing held.
        mouseButton(false, 10, 10);
        // Queued after the release, so the release is handled while the world is still paused.
        windowEvent(c.back);
        EXPECT_EQ(frame(), actions(c.backAction));
        EXPECT_FALSE(world.appPaused());
        EXPECT_EQ(in().touchCount(), 0);
    }
}

// A press that had no frame yet when focus went is lifted too, not left held for ever.
TEST_F(InputMappingTest, PressInTheSameFrameAsFocusLossIsCanceled) {
    // All three events are handled in one frame() call. The touches show Began first and Canceled
    // a frame later, so none is canceled without having begun, be it the mouse or a finger.
    mouseButton(true, 10, 10);
    finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    ASSERT_EQ(in().touchCount(), 2);
    EXPECT_EQ(in().touch(0).phase, TouchPhase::Began);
    // The return of focus comes before the cancel has been shown and must not undo it.
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    ASSERT_EQ(in().touchCount(), 2);
    EXPECT_EQ(in().touch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(in().touch(1).phase, TouchPhase::Canceled);
    frame();
    EXPECT_EQ(in().touchCount(), 0);
}

// A chord is its letter pressed with its modifiers, the system's repeat too; let go with Ctrl
// already up, the letter is up all the same.
TEST_F(InputMappingTest, ChordsAreLettersWithTheirModifiers) {
    const struct {
        SDL_Keycode sym;
        Uint16 mod;
        Key key;
        KeyMods mods;
    } cases[] = {
        {SDLK_z, KMOD_LCTRL, Key::Z, KeyMods::Ctrl},
        {SDLK_z, KMOD_RCTRL, Key::Z, KeyMods::Ctrl},
        {SDLK_y, KMOD_LCTRL, Key::Y, KeyMods::Ctrl},
        {SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, Key::Z, KeyMods::Ctrl | KeyMods::Shift},
        {SDLK_z, KMOD_LCTRL | KMOD_LALT, Key::Z, KeyMods::Ctrl | KeyMods::Alt},
        {SDLK_z, KMOD_LCTRL | KMOD_LGUI, Key::Z, KeyMods::Ctrl | KeyMods::Gui},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.sym)) + " " + std::to_string(c.mod));
        // No release between the two rounds: the second is the repeat of the first, pressed again
        // but not newly down.
        for (bool repeat : {false, true}) {
            gameKey(c.sym, true, c.mod, repeat);
            frame();
            EXPECT_TRUE(in().keyPressedThisFrame(c.key)) << repeat;
            EXPECT_EQ(in().keyWentDownThisFrame(c.key), !repeat);
            EXPECT_EQ(in().keyMods(c.key), c.mods) << repeat;
        }
        gameKey(c.sym, false);
        frame();
        EXPECT_FALSE(in().keyHeld(c.key));
    }
}

// Each round has its own World and mapper, as a quit requested in the first would still be set in
// the second. handle() is called directly, without the queue. The window field is filled in for
// SDL_QUIT too, where it means nothing.
TEST_F(InputMappingTest, ClosingTheWindowQuits) {
    for (Uint32 type : {Uint32(SDL_WINDOWEVENT), Uint32(SDL_QUIT)}) {
        World w;
        SdlInput mapper(w);
        SDL_Event e{};
        e.type = type;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        mapper.handle(e);
        EXPECT_TRUE(w.quitRequested()) << type;
    }
}

} // namespace
} // namespace glyph
