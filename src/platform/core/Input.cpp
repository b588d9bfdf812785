/*
 * Collects raw finger, pointer, wheel and key events between frames and turns them into a steady
 * picture of one frame. Finger calls just queue an event; beginFrame replays the queue through
 * apply, which updates the finger slots, then rebuilds the touch list from those slots. An event
 * that would hide a phase already set this frame is put off to a second queue, which becomes the
 * input of the next frame. Key bits and wheel amounts gather in pending fields that beginFrame
 * copies out and clears, while the hover position, wheel position and key modifiers are stored at
 * once.
 */
#include "platform/core/Input.h"

#include <algorithm>

namespace glyph {

const char* toString(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "Began";
    case TouchPhase::Moved:
        return "Moved";
    case TouchPhase::Stationary:
        return "Stationary";
    case TouchPhase::Ended:
        return "Ended";
    case TouchPhase::Canceled:
        return "Canceled";
    }
    return "Began";
}

Input::Input() {
    pending_.reserve(64);
    deferred_.reserve(64);
}

const Touch* Input::touchById(int fingerId) const {
    // Entries from count_ on are left over from earlier frames, so the search must stop there.
    for (int i = 0; i < count_; ++i) {
        if (touches_[static_cast<std::size_t>(i)].fingerId == fingerId) {
            return &touches_[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

void Input::fingerDown(int fingerId, Vec2 position) {
    pending_.push_back({EventKind::Down, fingerId, position});
}
void Input::fingerMove(int fingerId, Vec2 position) {
    pending_.push_back({EventKind::Move, fingerId, position});
}
void Input::fingerUp(int fingerId, Vec2 position) {
    pending_.push_back({EventKind::Up, fingerId, position});
}
void Input::fingerCancel(int fingerId) {
    // The position stays unused: apply leaves a cancelled finger where it last was.
    pending_.push_back({EventKind::Cancel, fingerId, {}});
}
void Input::pointerMove(Vec2 position) {
    pointer_ = position;
}
void Input::backKey() {
    // Down and up come together, yet the key shows as held for one frame, because keyUp leaves the
    // pending bits alone.
    keyDown(Key::Back);
    keyUp(Key::Back);
}
void Input::wheelScroll(float amount, Vec2 position) {
    // Scrolls between two frames add up (1, 1 and -0.5 read as 1.5), while the position is that of
    // the latest one.
    wheelPending_ += amount;
    wheelPos_ = position;
}
void Input::keyDown(Key key, KeyMods mods) {
    // A press sets all that a repeat sets; downPending_ is what tells the two apart.
    keyRepeat(key, mods);
    downPending_ |= bit(key);
}
void Input::keyRepeat(Key key, KeyMods mods) {
    keysDown_ |= bit(key);
    keysPending_ |= bit(key);
    mods_[static_cast<std::size_t>(key)] = mods;
}
void Input::keyUp(Key key) {
    keysDown_ &= ~bit(key);
}
void Input::releaseKeys() {
    keysDown_ = 0;
}
void Input::cancelAll() {
    for (const Finger& f : fingers_) {
        if (f.alive && f.down) {
            fingerCancel(f.id);
        }
    }
    // A press still waiting for the next frame is lifted too, or its finger stays down.
    const std::size_t waiting = pending_.size();
    // fingerCancel appends to pending_ and may move its storage, hence the fixed count, the index
    // and the copied event.
    for (std::size_t i = 0; i < waiting; ++i) {
        const Event e = pending_[i];
        // Searches just the cancels added by this call, so a finger gets one cancel even if it was
        // already down or has two presses waiting.
        const bool listed =
            std::any_of(pending_.begin() + static_cast<std::ptrdiff_t>(waiting), pending_.end(),
                        [&](const Event& c) { return c.fingerId == e.fingerId; });
        if (e.kind == EventKind::Down && !listed) {
            fingerCancel(e.fingerId);
        }
    }
}

Input::Finger* Input::find(int fingerId) {
    for (Finger& f : fingers_) {
        if (f.alive && f.id == fingerId) {
            return &f;
        }
    }
    return nullptr;
}

Input::Finger* Input::allocate(int fingerId) {
    for (Finger& f : fingers_) {
        if (!f.alive) {
            f = Finger{};
            f.id = fingerId;
            f.alive = true;
            f.order = nextOrder_++;
            return &f;
        }
    }
    return nullptr; // more fingers than we track: ignored
}

void Input::apply(const Event& e, std::vector<Event>& deferred) {
    Finger* f = find(e.fingerId);
    switch (e.kind) {
    case EventKind::Down:
        // A lifted finger keeps its slot until the next beginFrame; pressing it now would put the
        // same id in two slots.
        if (f && (f->ended || f->canceled)) {
            deferred.push_back(e); // lifted this frame: the new press starts next frame
            return;
        }
        if (f && f->down) {
            if (f->began) {
                deferred.push_back(e); // a repeated down is a move, and a press moves next frame
                return;
            }
            f->position = e.position; // a repeated down is a move
            return;
        }
        f = allocate(e.fingerId);
        // With all ten slots taken the press is dropped, and the later moves and release of that
        // finger find no slot and do nothing.
        if (!f) {
            return;
        }
        f->down = true;
        f->began = true;
        f->position = e.position;
        f->lastFramePosition = e.position;
        break;
    case EventKind::Move:
        if (f && f->down) {
            if (f->began) {
                // The press is reported where the finger went down, so it reaches what is
                // under it; a move that came in the same frame shows from the next one.
                deferred.push_back(e);
                return;
            }
            f->position = e.position;
        }
        break;
    case EventKind::Up:
    case EventKind::Cancel:
        if (!f || !f->down) {
            return;
        }
        if (f->began) {
            deferred.push_back(e); // pressed this frame: report the release next frame
            return;
        }
        if (e.kind == EventKind::Up) {
            f->position = e.position;
            f->ended = true;
        } else {
            f->canceled = true;
        }
        // The slot stays alive, so the finger is still listed this frame with its last phase.
        f->down = false;
        break;
    }
}

void Input::beginFrame() {
    // Fingers lifted last frame leave the list now.
    for (Finger& f : fingers_) {
        if (f.alive && !f.down) {
            f.alive = false;
        }
        f.began = f.ended = f.canceled = false;
        // Taken before the events are replayed, so the delta spans the whole frame: moves from x
        // 10 to 14 to 20 give a delta of 10.
        f.lastFramePosition = f.position;
    }

    deferred_.clear();
    for (const Event& e : pending_) {
        // Once one event of a finger is deferred, its later events wait too.
        const bool blocked = std::any_of(deferred_.begin(), deferred_.end(),
                                         [&](const Event& d) { return d.fingerId == e.fingerId; });
        // Keeps each finger's events in order. Down, Up, Down, Up queued together read as Began,
        // Ended, Began, Ended over four frames.
        if (blocked) {
            deferred_.push_back(e);
        } else {
            apply(e, deferred_);
        }
    }
    // What was deferred now heads the queue, ahead of whatever the backend adds before the next
    // frame.
    pending_.swap(deferred_);

    count_ = 0;
    // Stable order: the finger that went down first comes first.
    std::array<const Finger*, kMaxTouches> live{};
    int n = 0;
    for (const Finger& f : fingers_) {
        if (f.alive) {
            live[static_cast<std::size_t>(n++)] = &f;
        }
    }
    // Slots are reused, so their position in the array says nothing about age; the press counter
    // does.
    std::sort(live.begin(), live.begin() + n,
              [](const Finger* a, const Finger* b) { return a->order < b->order; });
    primaryPressed_ = primaryReleased_ = false;
    primaryHeld_ = false;
    for (int i = 0; i < n; ++i) {
        const Finger& f = *live[static_cast<std::size_t>(i)];
        Touch& t = touches_[static_cast<std::size_t>(count_++)];
        t.fingerId = f.id;
        t.position = f.position;
        t.deltaPosition = f.began ? Vec2{} : f.position - f.lastFramePosition;
        // The order of the tests matters: a finger lifted at a new position also has a delta, and
        // must read as Ended rather than Moved.
        if (f.began) {
            t.phase = TouchPhase::Began;
        } else if (f.ended) {
            t.phase = TouchPhase::Ended;
        } else if (f.canceled) {
            t.phase = TouchPhase::Canceled;
        } else if (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) {
            t.phase = TouchPhase::Moved;
        } else {
            t.phase = TouchPhase::Stationary;
        }
        // Finger 0 drives the primary state and overrides the hover position while listed. Once it
        // is gone the flags stay false, but pointer_ keeps its last place.
        if (f.id == 0) {
            pointer_ = f.position;
            primaryPressed_ = f.began;
            primaryReleased_ = f.ended || f.canceled;
            primaryHeld_ = f.down;
        }
    }

    wheel_ = wheelPending_;
    wheelPending_ = 0;
    // A key pressed and let go between frames has left keysDown_ but is still in keysPending_, so
    // it counts as held for this one frame.
    held_ = keysDown_ | keysPending_;
    pressed_ = keysPending_;
    wentDown_ = downPending_;
    keysPending_ = 0;
    downPending_ = 0;
}

} // namespace glyph
