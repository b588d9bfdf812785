#pragma once

#include "platform/core/Input.h"
#include "platform/core/Vec.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>

namespace glyph {

class World;

// Turns SDL events into the engine's input and app events.
//
// The left mouse button is finger 0; touch screens give real fingers (each SDL finger gets
// the lowest engine finger id free at its press), and the mouse events SDL makes up from
// touches are dropped so a touch is never counted twice. SDL's y runs down, the engine's
// runs up. Keys go to the engine as keys with their modifiers, the game makes of them what
// it binds; F11 and F12 are the window's own. Closing the window quits;
// losing focus or being minimised or hidden pauses the app (every press let go), coming
// back resumes it.
class SdlInput {
public:
    // What the window itself has to do about an event.
    // Hidden: minimised or hidden, nothing of it can be seen; Shown: it can again.
    enum class Action { None, ToggleFullscreen, Screenshot, Resized, Hidden, Shown };

    explicit SdlInput(World& world) : world_(world) {}

    // Window size in SDL's event coordinates and in drawable pixels (they differ on high
    // density screens). Call at start and on every resize.
    void setWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    Action handle(const SDL_Event& event);

    // Engine finger id of an SDL finger that is down, or -1.
    int engineFinger(SDL_FingerID finger) const;

private:
    static constexpr int kMouseFinger = 0;
    struct TouchSlot {
        bool down = false;
        SDL_FingerID sdlId = 0;
    };

    Vec2 fromWindow(int x, int y) const;
    Vec2 fromTouch(float x, float y) const;
    int claimFinger(SDL_FingerID finger);
    void releaseFinger(int engineId);
    Action key(const SDL_KeyboardEvent& e);
    // The engine's key for an SDL key, if it knows it.
    static std::optional<Key> engineKey(SDL_Keycode sym);
    static KeyMods engineMods(Uint16 mod);
    Action windowEvent(const SDL_WindowEvent& e);
    void liftEverything();

    World& world_;
    Vec2 window_{540, 960};
    Vec2 pixels_{540, 960};
    bool mouseDown_ = false;
    std::array<TouchSlot, Input::kMaxTouches> touches_{};
};

} // namespace glyph
