#pragma once

#include "platform/core/Vec.h"

#include <array>
#include <vector>

namespace glyph {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* toString(TouchPhase phase);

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
    bool backPressedThisFrame() const { return backPressed_; }
    float wheel() const { return wheel_; } // notches this frame, positive away from the user
    Vec2 wheelPosition() const { return wheelPos_; }

    // --- what backends call between frames ---
    void fingerDown(int fingerId, Vec2 position);
    void fingerMove(int fingerId, Vec2 position);
    void fingerUp(int fingerId, Vec2 position);
    void fingerCancel(int fingerId);
    void pointerMove(Vec2 position); // hover without a press (mouse)
    void backKey();
    void wheelScroll(float amount, Vec2 position);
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
    bool backPending_ = false;
    bool backPressed_ = false;
    float wheelPending_ = 0;
    float wheel_ = 0;
    Vec2 wheelPos_;
    Vec2 pointer_;
};

} // namespace glyph
