/*
 * Turns each frame's touches into pointer-down, pointer-up and click calls on UI nodes. process
 * walks the touches; press hit-tests a new finger and stores the handles of its handler nodes in a
 * free slot of pointers_, and release empties that slot, sends pointer-up and, after a real lift,
 * perhaps a click. Handlers can change the tree during any of these calls, so nodes are kept as
 * handles and resolved again.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/World.h"
#include "platform/ui/FadeGroup.h"

namespace glyph {

namespace {

template <class H> H* handlerOf(Component* c) {
    // Disabled components are treated as if they had no handler, so the search for a handler node
    // moves on to the ancestors.
    if (!c->isActiveAndEnabled()) {
        return nullptr;
    }
    return dynamic_cast<H*>(c);
}

template <class H> bool hasHandler(const Node& n) {
    for (const auto& c : n.components()) {
        if (handlerOf<H>(c.get())) {
            return true;
        }
    }
    return false;
}

// The first node from `start` up that carries an active handler of kind H.
template <class H> Node* handlerNode(Node* start) {
    for (Node* n = start; n; n = n->parent()) {
        if (hasHandler<H>(*n)) {
            return n;
        }
    }
    return nullptr;
}

// Calls every active handler of kind H on the node the handle names. The node is looked
// up again after each call, since a handler may have destroyed it.
template <class H, class Call> void sendTo(World& world, Handle h, const Call& call) {
    Node* n = world.resolve(h);
    // The index and the size are checked afresh on each pass because a handler may add or remove
    // components, which would break an iterator. A destroyed node makes n null and ends the loop.
    for (std::size_t i = 0; n && i < n->components().size(); ++i) {
        if (H* handler = handlerOf<H>(n->components()[i].get())) {
            call(*handler);
            n = world.resolve(h);
        }
    }
}

Handle handleOf(const Node* n) {
    return n ? n->handle() : Handle{};
}

} // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    hits_.reserve(64);
    dispatchHits_.reserve(64);
}

void EventSystem::raycastAll(Vec2 screenPoint, std::vector<RaycastHit>& out) const {
    glyph::raycastAll(world_.root(), screenPoint, out);
}

const std::vector<RaycastHit>& EventSystem::raycastAll(Vec2 screenPoint) {
    glyph::raycastAll(world_.root(), screenPoint, hits_);
    return hits_;
}

Node* EventSystem::pressedNode(int pointerId) const {
    for (const Pointer& p : pointers_) {
        if (p.active && p.id == pointerId) {
            Node* n = world_.resolve(p.downNode);
            // The fallback covers a press that found no pointer-down handler, or whose
            // pointer-down node has since been destroyed.
            return n ? n : world_.resolve(p.clickNode);
        }
    }
    return nullptr;
}

EventSystem::Pointer* EventSystem::find(int pointerId) {
    for (Pointer& p : pointers_) {
        if (p.active && p.id == pointerId) {
            return &p;
        }
    }
    return nullptr;
}

void EventSystem::process() {
    const Input& in = world_.input();
    // A finger that vanished without a lift (input reset) still owes its pointer-up.
    for (Pointer& p : pointers_) {
        // Runs before the touches are handled, so that slots of vanished fingers are free for
        // presses that begin this frame.
        if (p.active && !in.touchById(p.id)) {
            release(p, p.lastPosition, {}, false);
        }
    }
    for (int i = 0; i < in.touchCount(); ++i) {
        const Touch& t = in.touch(i);
        Pointer* p = find(t.fingerId);
        switch (t.phase) {
        case TouchPhase::Began:
            if (p) {
                // The same finger going down again means its lift was missed. The old press ends
                // at its last known position and without a click.
                release(*p, p->lastPosition, {}, false);
            }
            endOneFingerPresses(t.fingerId);
            press(t);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // A finger whose press was already ended by another finger has no slot any more, so
            // its lift sends no second pointer-up.
            if (p) {
                release(*p, t.position, t.deltaPosition, t.phase == TouchPhase::Ended);
            }
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (p) {
                // Remembered for the releases that have no touch position of their own.
                p->lastPosition = t.position;
            }
            break;
        }
    }
}

void EventSystem::endOneFingerPresses(int fingerId) {
    for (Pointer& p : pointers_) {
        if (p.active && p.oneFinger && p.id != fingerId) {
            release(p, p.lastPosition, {}, false);
        }
    }
}

void EventSystem::press(const Touch& touch) {
    Pointer* slot = nullptr;
    for (Pointer& p : pointers_) {
        if (!p.active) {
            slot = &p;
            break;
        }
    }
    if (!slot) {
        return; // more fingers than Input tracks cannot happen
    }
    glyph::raycastAll(world_.root(), touch.position, dispatchHits_);
    // With nothing hit, top is null and no handlers are found, yet the finger still takes a slot
    // until it is released.
    Node* top = dispatchHits_.empty() ? nullptr : dispatchHits_.front().node;
    *slot = Pointer{};
    slot->active = true;
    slot->id = touch.fingerId;
    slot->pressPosition = slot->lastPosition = touch.position;
    slot->downNode = handleOf(handlerNode<PointerDownHandler>(top));
    slot->upNode = handleOf(handlerNode<PointerUpHandler>(top));
    slot->clickNode = handleOf(handlerNode<PointerClickHandler>(top));
    // One such handler on the pointer-up node is enough to make the whole press a one-finger one.
    // This is settled before pointer-down is sent, as that call may change the node's components.
    if (Node* up = world_.resolve(slot->upNode)) {
        for (const auto& c : up->components()) {
            const auto* h = handlerOf<PointerUpHandler>(c.get());
            slot->oneFinger = slot->oneFinger || (h && h->oneFingerPress());
        }
    }

    const PointerEvent e{touch.fingerId, touch.position, touch.deltaPosition, touch.position};
    sendTo<PointerDownHandler>(world_, slot->downNode,
                               [&e](PointerDownHandler& h) { h.handlePointerDown(e); });
}

void EventSystem::release(Pointer& p, Vec2 position, Vec2 delta, bool lifted) {
    // The copy keeps the handles and press position that clearing the slot would lose.
    const Pointer was = p;
    p = Pointer{}; // free first: a handler may start new presses through the input
    const PointerEvent e{was.id, position, delta, was.pressPosition};
    sendTo<PointerUpHandler>(world_, was.upNode,
                             [&e](PointerUpHandler& h) { h.handlePointerUp(e); });
    if (!lifted) {
        return;
    }
    // Resolved only after pointer-up has been sent, since that handler may have destroyed the
    // click node.
    Node* clickNode = world_.resolve(was.clickNode);
    if (!clickNode) {
        return;
    }
    glyph::raycastAll(world_.root(), position, dispatchHits_);
    Node* top = dispatchHits_.empty() ? nullptr : dispatchHits_.front().node;
    // Compares handler nodes, not the hits themselves: pressing a button's icon and lifting over
    // its caption still clicks, if both lead up to the same button. Sliding from one button to
    // another clicks neither.
    if (handlerNode<PointerClickHandler>(top) != clickNode || !groupsInteractable(*clickNode)) {
        return;
    }
    sendTo<PointerClickHandler>(world_, was.clickNode, [&e](PointerClickHandler& h) {
        // Asked right before each call, because an earlier click handler on the same node may have
        // changed the answer.
        if (h.acceptsClicks()) {
            h.handlePointerClick(e);
        }
    });
}

} // namespace glyph
