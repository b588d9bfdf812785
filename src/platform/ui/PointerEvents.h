#pragma once

#include "platform/core/Vec.h"

namespace glyph {

// One pointer's event as handlers see it. Positions are screen pixels, origin bottom-left.
struct PointerEvent {
    int pointerId = 0;  // the finger id; the mouse is finger 0
    Vec2 position;      // where the pointer is now
    Vec2 delta;         // movement since the last frame
    Vec2 pressPosition; // where this press began
};

// Mix-ins a Component implements to take pointer events. The event system looks for
// them on the node under the pointer and then up its ancestors; the first node that has
// an active and enabled handler of the kind gets the event, in every such handler it
// carries, in component order.

// A press landed on this node or a descendant.
class PointerDownHandler {
public:
    virtual void handlePointerDown(const PointerEvent& event) = 0;

protected:
    ~PointerDownHandler() = default;
};

// The press that this node took ended (released or canceled), wherever the pointer is.
class PointerUpHandler {
public:
    virtual void handlePointerUp(const PointerEvent& event) = 0;
    // A press this handler took is a one-finger gesture (a drag): another finger going down
    // ends it there, with its pointer-up and no click, and the first finger's lift later
    // ends nothing more.
    virtual bool oneFingerPress() const { return false; }

protected:
    ~PointerUpHandler() = default;
};

// A press and a release both landed on this node (or descendants of it).
class PointerClickHandler {
public:
    virtual void handlePointerClick(const PointerEvent& event) = 0;
    // Whether this handler takes clicks now; enclosing fade groups are checked besides.
    virtual bool acceptsClicks() const { return true; }

protected:
    ~PointerClickHandler() = default;
};

} // namespace glyph
