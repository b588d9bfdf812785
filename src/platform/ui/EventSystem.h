#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Input.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Raycast.h"

#include <array>
#include <vector>

namespace glyph {

class Node;
class World;

// Hit testing over the world's tree and pointer dispatch to UI handlers.
//
// Every finger is its own pointer. When a finger goes down, the topmost hit and then its
// ancestors are searched: the first node with a pointer-down handler gets pointer-down,
// and the first with a pointer-up handler and the first with a click handler are
// remembered for that finger. When it lifts (or is canceled), the remembered node gets
// pointer-up wherever the finger is. A lift, not a cancel, also clicks the remembered
// click node if the topmost hit at the release point leads to that same node, it takes
// clicks (acceptsClicks) and every fade group around it is interactable. Pointer down and
// up ignore interactable flags: press feedback runs even on a disabled control.
//
// Every press gets exactly one pointer-up: at its finger's lift or cancel; when its finger
// vanished without either (its last frame never dispatched); when the same finger goes down
// again; or, for a handler whose press is a one-finger gesture (oneFingerPress), when
// another finger goes down. What a press's handler does at its end it does in handlePointerUp
// alone.
//
// Handlers may switch off or destroy nodes, including their own: nodes are remembered by
// handle and looked up again before each call.
class EventSystem {
public:
    explicit EventSystem(World& world);

    // Called by the world right after the input latch, every frame.
    void process();

    // Every raycast target under the screen point, topmost first (see raycastAll in
    // Raycast.h). The second form fills a buffer of this event system, reused by the next
    // call; copy what must outlive it.
    void raycastAll(Vec2 screenPoint, std::vector<RaycastHit>& out) const;
    const std::vector<RaycastHit>& raycastAll(Vec2 screenPoint);

    // The node a finger's press went to (its pointer-down node, else its click node), or
    // null when that finger presses nothing.
    Node* pressedNode(int pointerId) const;

private:
    struct Pointer {
        bool active = false;
        int id = 0;
        Handle downNode;
        Handle upNode;
        Handle clickNode;
        Vec2 pressPosition;
        Vec2 lastPosition;
        bool oneFinger = false; // another finger's press ends this one
    };

    Pointer* find(int pointerId);
    void press(const Touch& touch);
    // Ends the one-finger presses of every finger but `fingerId`.
    void endOneFingerPresses(int fingerId);
    void release(Pointer& p, Vec2 position, Vec2 delta, bool lifted);

    World& world_;
    std::vector<RaycastHit> hits_;         // the public buffer
    std::vector<RaycastHit> dispatchHits_; // ours, so handlers may raycast meanwhile
    std::array<Pointer, Input::kMaxTouches> pointers_{};
};

} // namespace glyph
