#pragma once

#include "platform/core/Vec.h"

#include <array>
#include <cstdint>
#include <vector>

namespace glyph {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* toString(TouchPhase phase);

// A key of the keyboard, as printed on it, whatever the game makes of it. The keypad's
// signs and digits are the main row's; Back is the system's back key (Android's).
enum class Key : std::uint8_t {
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Left, Right, Up, Down, Plus, Minus, Equals, Space, Enter, Escape, Back,
    // clang-format on
};
inline constexpr int kKeyCount = static_cast<int>(Key::Back) + 1;

// The modifier keys held with a key, left and right alike; Gui is the system key
// (Windows, Command).
enum class KeyMods : std::uint8_t { None = 0, Ctrl = 1, Shift = 2, Alt = 4, Gui = 8 };

constexpr KeyMods operator|(KeyMods a, KeyMods b) {
    return static_cast<KeyMods>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr KeyMods operator&(KeyMods a, KeyMods b) {
    return static_cast<KeyMods>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;      // screen pixels, origin bottom-left, y up
    Vec2 deltaPosition; // movement since the last frame
};

// The input model the game reads. Backends push raw events between frames; the world
// latches them at the start of each frame into per-finger phases.
//
// A finger that goes down and up between two frames is reported as Began in one frame
// and Ended in the next, so no press is lost.
class Input {
public:
    static constexpr int kMaxTouches = 10;

    Input();

    // --- what the game reads during a frame ---
    int touchCount() const { return count_; }
    const Touch& touch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
    // The touch of a finger id this frame, or nullptr.
    const Touch* touchById(int fingerId) const;
    bool primaryPressedThisFrame() const { return primaryPressed_; }
    bool primaryReleasedThisFrame() const { return primaryReleased_; }
    bool primaryHeld() const { return primaryHeld_; }
    Vec2 pointerPosition() const { return pointer_; }
    float wheel() const { return wheel_; } // notches this frame, positive away from the user
    Vec2 wheelPosition() const { return wheelPos_; }
    // Down this frame: held, or pressed since the last frame even if already let go, so
    // no tap of a key is lost.
    bool keyHeld(Key key) const { return (held_ & bit(key)) != 0; }
    // Pressed (or repeated by the system) since the last frame.
    bool keyPressedThisFrame(Key key) const { return (pressed_ & bit(key)) != 0; }
    // Pressed since the last frame, not only repeated by the system.
    bool keyWentDownThisFrame(Key key) const { return (wentDown_ & bit(key)) != 0; }
    // The modifiers held with the key's latest press or repeat.
    KeyMods keyMods(Key key) const { return mods_[static_cast<std::size_t>(key)]; }

    // --- what backends call between frames ---
    void fingerDown(int fingerId, Vec2 position);
    void fingerMove(int fingerId, Vec2 position);
    void fingerUp(int fingerId, Vec2 position);
    void fingerCancel(int fingerId);
    void pointerMove(Vec2 position); // hover without a press (mouse)
    // The system's back key pressed and let go.
    void backKey();
    void wheelScroll(float amount, Vec2 position);
    // A key pressed with these modifiers; keyRepeat is the system's repeat while it is held;
    // keyUp lets it go, whatever is held with it.
    void keyDown(Key key, KeyMods mods = KeyMods::None);
    void keyRepeat(Key key, KeyMods mods = KeyMods::None);
    void keyUp(Key key);
    // Lets every key go (focus lost: the release may never come).
    void releaseKeys();
    // Lift every finger (focus lost): reported as Canceled.
    void cancelAll();

    // Called by the world at the start of a frame.
    void beginFrame();

private:
    enum class EventKind { Down, Move, Up, Cancel };
    struct Event {
        EventKind kind;
        int fingerId;
        Vec2 position;
    };
    struct Finger {
        int id = -1;
        bool alive = false; // listed in touches this frame
        bool down = false;  // physically down after this frame's events
        bool began = false; // went down this frame
        bool ended = false; // lifted this frame
        bool canceled = false;
        Vec2 position;
        Vec2 lastFramePosition;
        int order = 0; // when it went down, for stable touch order
    };

    static std::uint64_t bit(Key key) { return std::uint64_t{1} << static_cast<unsigned>(key); }

    Finger* find(int fingerId);
    Finger* allocate(int fingerId);
    void apply(const Event& e, std::vector<Event>& deferred);

    std::array<Finger, kMaxTouches> fingers_{};
    std::array<Touch, kMaxTouches> touches_{};
    int count_ = 0;
    int nextOrder_ = 0;
    std::vector<Event> pending_;
    std::vector<Event> deferred_;
    bool primaryPressed_ = false;
    bool primaryReleased_ = false;
    bool primaryHeld_ = false;
    float wheelPending_ = 0;
    float wheel_ = 0;
    Vec2 wheelPos_;
    Vec2 pointer_;
    std::uint64_t keysDown_ = 0;    // as the backend last said
    std::uint64_t keysPending_ = 0; // pressed or repeated since the last frame
    std::uint64_t downPending_ = 0; // pressed since the last frame
    std::uint64_t held_ = 0;
    std::uint64_t pressed_ = 0;
    std::uint64_t wentDown_ = 0;
    std::array<KeyMods, kKeyCount> mods_{};
};

} // namespace glyph
