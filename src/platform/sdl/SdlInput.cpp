/*
 * Translates each SDL event into calls on the world's input, or into an action handed back for the
 * window to carry out. Mouse and touches share one set of finger ids, and the slots and mouse flag
 * here record which presses were sent on, so that moves and releases go out only for those.
 * Positions are scaled to drawable pixels with y turned upwards, which relies on the window sizes
 * being kept up to date. Pausing lets go of the presses first, then tells the world.
 */
#include "platform/sdl/SdlInput.h"

#include "platform/core/World.h"

namespace glyph {

// A pair with a zero or negative side is ignored and the last good one kept, so fromWindow() never
// divides by zero.
void SdlInput::setWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    if (windowWidth > 0 && windowHeight > 0) {
        window_ = {static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
    }
    if (pixelWidth > 0 && pixelHeight > 0) {
        pixels_ = {static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)};
    }
}

// With a 540x960 window of 1080x1920 pixels, the point (100, 200) becomes (200, 1520).
Vec2 SdlInput::fromWindow(int x, int y) const {
    const float sx = pixels_.x / window_.x;
    const float sy = pixels_.y / window_.y;
    return {static_cast<float>(x) * sx, pixels_.y - static_cast<float>(y) * sy};
}

// SDL gives touches as fractions of the window, so only the pixel size matters: (0.25, 0.25) on
// 1080x1920 becomes (270, 1440).
Vec2 SdlInput::fromTouch(float x, float y) const {
    return {x * pixels_.x, pixels_.y - y * pixels_.y};
}

// The down flag has to be tested too, since a released slot keeps its old SDL id.
int SdlInput::engineFinger(SDL_FingerID finger) const {
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        if (touches_[i].down && touches_[i].sdlId == finger) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Id 0 is passed over while the mouse holds it, so a first touch during a mouse press becomes
// finger 1.
int SdlInput::claimFinger(SDL_FingerID finger) {
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        const bool takenByMouse = i == kMouseFinger && mouseDown_;
        if (!touches_[i].down && !takenByMouse) {
            touches_[i] = {true, finger};
            return static_cast<int>(i);
        }
    }
    return -1; // more fingers than the engine tracks
}

void SdlInput::releaseFinger(int engineId) {
    touches_[static_cast<std::size_t>(engineId)].down = false;
}

// Cancels what is held instead of releasing it, and clears the records here as well. A release
// that SDL delivers afterwards then matches no press and is dropped.
void SdlInput::liftEverything() {
    // By what we sent, not by what the engine latched: a press still waiting for the next
    // frame must be lifted too.
    Input& input = world_.input();
    input.releaseKeys();
    if (mouseDown_) {
        input.fingerCancel(kMouseFinger);
        mouseDown_ = false;
    }
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        if (touches_[i].down) {
            input.fingerCancel(static_cast<int>(i));
            touches_[i].down = false;
        }
    }
}

SdlInput::Action SdlInput::handle(const SDL_Event& event) {
    Input& input = world_.input();
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            break;
        }
        if (touches_[kMouseFinger].down) {
            break; // a real finger holds id 0
        }
        mouseDown_ = true;
        input.fingerDown(kMouseFinger, fromWindow(event.button.x, event.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        // A release counts only if its press was sent: one refused because a finger held id 0, or
        // already cancelled by a pause, ends here.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
            !mouseDown_) {
            break;
        }
        mouseDown_ = false;
        input.fingerUp(kMouseFinger, fromWindow(event.button.x, event.button.y));
        break;
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        const Vec2 p = fromWindow(event.motion.x, event.motion.y);
        // With the button held the motion is a finger's drag, otherwise just a hovering pointer.
        if (mouseDown_) {
            input.fingerMove(kMouseFinger, p);
        } else {
            input.pointerMove(p);
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        float amount = event.wheel.preciseY;
        // A flipped wheel reports the opposite sign, so it is turned back to give one meaning to
        // the amount.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            amount = -amount;
        }
        if (amount != 0) {
            input.wheelScroll(amount, fromWindow(event.wheel.mouseX, event.wheel.mouseY));
        }
        break;
    }
    case SDL_FINGERDOWN: {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
            break; // touches SDL made up from the mouse
        }
        const int id = claimFinger(event.tfinger.fingerId);
        // A touch that got no slot is dropped whole: its later motion and release find no engine
        // finger either.
        if (id >= 0) {
            input.fingerDown(id, fromTouch(event.tfinger.x, event.tfinger.y));
        }
        break;
    }
    case SDL_FINGERMOTION: {
        const int id = engineFinger(event.tfinger.fingerId);
        if (id >= 0 && event.tfinger.touchId != SDL_MOUSE_TOUCHID) {
            input.fingerMove(id, fromTouch(event.tfinger.x, event.tfinger.y));
        }
        break;
    }
    case SDL_FINGERUP: {
        const int id = engineFinger(event.tfinger.fingerId);
        if (id >= 0 && event.tfinger.touchId != SDL_MOUSE_TOUCHID) {
            // The lift is sent before the slot is freed, as from then on the id may go to another
            // finger.
            input.fingerUp(id, fromTouch(event.tfinger.x, event.tfinger.y));
            releaseFinger(id);
        }
        break;
    }
    case SDL_KEYDOWN:
        return key(event.key);
    case SDL_KEYUP:
        if (const std::optional<Key> k = engineKey(event.key.keysym.sym)) {
            input.keyUp(*k);
        }
        break;
    case SDL_WINDOWEVENT:
        return windowEvent(event.window);
    case SDL_APP_WILLENTERBACKGROUND:
        liftEverything();
        world_.setAppPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        world_.setAppPaused(false);
        break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        // Several of these events can arrive for one exit, and the world is asked to quit only if
        // it has not been already.
        if (!world_.quitRequested()) {
            world_.quit();
        }
        break;
    default:
        break;
    }
    return Action::None;
}

// The range arithmetic needs Key's letters and digits to be declared in unbroken order: SDLK_c is
// two past SDLK_a and gives the key two past Key::A. SDL places keypad 0 after keypad 9, so it
// cannot join the keypad range and is matched in the switch.
std::optional<Key> SdlInput::engineKey(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (sym - SDLK_0));
    }
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (sym - SDLK_KP_1));
    }
    switch (sym) {
    case SDLK_KP_0:
        return Key::Digit0;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
        return Key::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return Key::Minus;
    case SDLK_EQUALS:
    case SDLK_KP_EQUALS:
        return Key::Equals;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_AC_BACK:
        return Key::Back;
    default:
        return std::nullopt;
    }
}

// Each SDL mask covers the left and right key, so either one sets the engine's single flag; left
// Ctrl with right Shift gives Ctrl and Shift.
KeyMods SdlInput::engineMods(Uint16 mod) {
    KeyMods mods = KeyMods::None;
    for (auto [sdl, engine] :
         {std::pair{KMOD_CTRL, KeyMods::Ctrl}, std::pair{KMOD_SHIFT, KeyMods::Shift},
          std::pair{KMOD_ALT, KeyMods::Alt}, std::pair{KMOD_GUI, KeyMods::Gui}}) {
        if ((mod & sdl) != 0) {
            mods = mods | engine;
        }
    }
    return mods;
}

// The engine has first claim on a key, and the window's own are looked at only when engineKey()
// knows none. Their repeats are dropped, or holding F11 would switch fullscreen back and forth.
SdlInput::Action SdlInput::key(const SDL_KeyboardEvent& e) {
    if (const std::optional<Key> k = engineKey(e.keysym.sym)) {
        const KeyMods mods = engineMods(e.keysym.mod);
        if (e.repeat) {
            world_.input().keyRepeat(*k, mods);
        } else {
            world_.input().keyDown(*k, mods);
        }
        return Action::None;
    }
    if (e.repeat) {
        return Action::None;
    }
    switch (e.keysym.sym) {
    case SDLK_F11:
        return Action::ToggleFullscreen;
    case SDLK_F12:
        return Action::Screenshot;
    default:
        return Action::None;
    }
}

SdlInput::Action SdlInput::windowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // A press held across the pause would never see its release.
        liftEverything();
        world_.setAppPaused(true);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        // Losing focus may have lifted everything already; a second call then finds no finger or
        // mouse press left to cancel.
        liftEverything();
        world_.setAppPaused(true);
        return Action::Hidden;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        world_.setAppPaused(false);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        world_.setAppPaused(false);
        return Action::Shown;
    // The window can be seen again, but that alone does not resume the app, so the pause is left
    // as it stands.
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        return Action::Shown;
    case SDL_WINDOWEVENT_CLOSE:
        if (!world_.quitRequested()) {
            world_.quit();
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return Action::Resized;
    default:
        break;
    }
    return Action::None;
}

} // namespace glyph
