/*
 * Starts, resumes and stops coroutines from slots that are reused through a free list. A start
 * runs the routine at once up to its first wait; after that, advance() resumes it when beginWait's
 * recorded frame and clock say it is due. Ending has two steps: retire() makes the handle stale
 * and settles the counts, then destroyIfIdle() frees the frames once nothing is running them. User
 * code runs inside resumes and frame destructors and may grow slots_, so a Slot reference must not
 * be used across either.
 */
#include "platform/routine/RoutineScheduler.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"

#include <algorithm>
#include <string>

namespace glyph {

namespace {

// The tolerance absorbs rounding in float lengths and summed frame times. For a 0.5 s wait it is
// about 0.0000005 s, so 0.4999996 s elapsed already counts.
bool elapsed(double now, double since, double seconds) {
    const double tolerance = 1e-9 + (seconds > 0 ? seconds * 1e-6 : 0);
    return now - since >= seconds - tolerance;
}

} // namespace

RoutineScheduler::RoutineScheduler(World& world) : world_(world) {
    slots_.reserve(256);
    owners_.reserve(256);
    free_.reserve(256);
    order_.reserve(512);
}

RoutineScheduler::~RoutineScheduler() {
    // Set first, so that a frame destructor calling start() gets an empty handle instead of adding
    // a slot during teardown.
    closing_ = true;
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].state == State::Live) {
            retire(i);
        }
        destroyIfIdle(i);
    }
}

bool RoutineScheduler::valid(RoutineHandle handle) const {
    if (handle.id == 0 || handle.id > slots_.size()) {
        return false;
    }
    const Slot& s = slots_[handle.id - 1];
    return s.generation == handle.generation && s.state == State::Live;
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    return valid(handle);
}

RoutineHandle RoutineScheduler::start(const Component* owner, Routine routine) {
    // A refused routine still sits in the by-value parameter, so its frame is destroyed on return.
    if (!routine || closing_) {
        return {};
    }
    if (owner && !owner->node().activeInHierarchy()) {
        world_.log().warning("Routine not started: its owner " + owner->node().path() +
                             " is inactive");
        return {};
    }
    const Component* self = routine.handle_.promise().self;
    if (self && self != owner && !self->node().activeInHierarchy()) {
        world_.log().warning("Routine not started: it is a routine of " + self->node().path() +
                             ", which is inactive");
        return {};
    }
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        owners_.push_back(nullptr);
        // Grow the bookkeeping only when the peak grows, so steady play never does.
        free_.reserve(slots_.capacity());
        if (order_.capacity() < 4 * slots_.size()) {
            order_.reserve(4 * slots_.capacity());
        }
    }
    Routine::Handle h = routine.release();
    h.promise().scheduler = this;
    h.promise().slot = index;
    Slot& s = slots_[index];
    s.leaf = h;
    s.state = State::Live;
    s.waiting = false;
    // Marks chains that stopOwnedBy() must search frame by frame; for the others comparing the
    // owner is enough.
    s.foreign = self && self != owner;
    foreignLive_ += s.foreign;
    owners_[index] = owner;
    if (owner) {
        ++owner->routines_;
    }
    ++live_;
    const RoutineHandle handle{index + 1, s.generation};
    // Stale entries are dropped only outside advance(), which walks order_ by index. With 30 live
    // routines, 64 entries trigger it; with 32 they do not.
    if (!advancing_ && order_.size() >= 64 && order_.size() > 2 * live_) {
        compact();
    }
    // Queued before it runs, so routines it starts in its first stretch come after it in the
    // order.
    order_.push_back(handle);
    resume(index);
    // If it started others that are still queued behind it, its stale entry stays until compact().
    if (!valid(handle) && !order_.empty() && order_.back() == handle) {
        order_.pop_back(); // ended without waiting
    }
    return handle;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    if (!valid(handle)) {
        return;
    }
    retire(handle.id - 1);
    destroyIfIdle(handle.id - 1);
}

void RoutineScheduler::stopOwnedBy(const Component* owner) {
    // Every node that goes inactive asks this of each of its components: most own nothing.
    if (!owner || live_ == 0 || (owner->routines_ == 0 && foreignLive_ == 0)) {
        return;
    }
    // Destroying a frame may start or stop others, so look each slot up afresh.
    for (std::uint32_t i = 0; i < owners_.size(); ++i) {
        if (slots_[i].state == State::Live &&
            (owners_[i] == owner || (slots_[i].foreign && uses(i, owner)))) {
            retire(i);
            destroyIfIdle(i);
        }
    }
}

bool RoutineScheduler::uses(std::uint32_t index, const Component* component) const {
    for (Routine::Handle h = slots_[index].leaf; h; h = h.promise().parent) {
        if (h.promise().self == component) {
            return true;
        }
    }
    return false;
}

// Makes the nested routine the one to resume. The foreign flag stays set after the child ends, so
// uses() checks the chain as it stands. A retired slot is not counted, because retire() has
// already settled foreignLive_.
void RoutineScheduler::enter(std::uint32_t index, Routine::Handle child) {
    Slot& s = slots_[index];
    s.leaf = child;
    const Component* self = child.promise().self;
    if (self && self != owners_[index] && !s.foreign) {
        s.foreign = true;
        if (s.state == State::Live) {
            ++foreignLive_;
        }
    }
}

bool RoutineScheduler::due(const Slot& s, std::uint64_t frame, double gameTime,
                           double realTime) const {
    // A wait begun in this frame is never due in it, so even a zero-length wait lets one frame
    // pass.
    if (!s.waiting || s.sinceFrame >= frame) {
        return false;
    }
    switch (s.kind) {
    case Routine::WaitKind::Frame:
        return true;
    case Routine::WaitKind::GameSeconds:
        return elapsed(gameTime, s.since, s.seconds);
    case Routine::WaitKind::RealSeconds:
        return elapsed(realTime, s.since, s.seconds);
    }
    return false;
}

void RoutineScheduler::advance() {
    if (advancing_) {
        return;
    }
    advancing_ = true;
    const Time& t = world_.time();
    // Routines started during this pass were appended and are not due before next frame.
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const RoutineHandle h = order_[i];
        if (!valid(h)) {
            continue;
        }
        const std::uint32_t index = h.id - 1;
        const Slot& s = slots_[index];
        // Resuming a coroutine that is already running is undefined behaviour, hence the test of
        // resuming.
        if (!s.resuming && due(s, t.frameCount, t.gameTime, t.realTime)) {
            resume(index);
        }
    }
    compact();
    advancing_ = false;
}

void RoutineScheduler::compact() {
    std::erase_if(order_, [this](RoutineHandle h) { return !valid(h); });
}

void RoutineScheduler::resume(std::uint32_t index) {
    Slot& s = slots_[index];
    s.waiting = false;
    s.resuming = true;
    Routine::Handle leaf = s.leaf; // not const: resume() is not in every library
    leaf.resume();                 // may start routines and so move slots_
    slots_[index].resuming = false;
    destroyIfIdle(index);
}

void RoutineScheduler::beginWait(std::uint32_t index, Routine::WaitKind kind, double seconds) {
    Slot& s = slots_[index];
    // A routine stopped while running gets here at its next wait. Nothing is recorded, and
    // resume() destroys its frames once control returns.
    if (s.state != State::Live) {
        return;
    }
    const Time& t = world_.time();
    s.waiting = true;
    s.kind = kind;
    s.sinceFrame = t.frameCount;
    s.since = kind == Routine::WaitKind::RealSeconds ? t.realTime : t.gameTime;
    s.seconds = seconds;
}

void RoutineScheduler::retire(std::uint32_t index) {
    Slot& s = slots_[index];
    if (s.state != State::Live) {
        return;
    }
    s.state = State::Ending;
    s.waiting = false;
    // Makes every handle given out for this use stale: after slot 2 goes from generation 1 to 2,
    // handle {3, 1} no longer matches.
    ++s.generation;
    // While closing, owners are not dereferenced.
    if (owners_[index] && !closing_) {
        --owners_[index]->routines_;
    }
    owners_[index] = nullptr;
    if (s.foreign) {
        s.foreign = false;
        --foreignLive_;
    }
    --live_;
}

void RoutineScheduler::destroyIfIdle(std::uint32_t index) {
    Slot& s = slots_[index];
    if (s.state != State::Ending || s.resuming) {
        return;
    }
    Routine::Handle h = s.leaf;
    s.leaf = {};
    // Keep the slot out of the free list until its frames are gone: their destructors may
    // start routines of their own.
    s.state = State::Free;
    s.resuming = true;
    while (h) {
        // Read before destroy(), because the promise holding the link lives in the frame being
        // freed.
        const Routine::Handle parent = h.promise().parent;
        h.destroy();
        h = parent;
    }
    slots_[index].resuming = false;
    free_.push_back(index);
}

void RoutineScheduler::fail(std::uint32_t index, const char* what) {
    world_.log().error(std::string("Routine ended by an exception: ") + what);
    // Only retires: the failing frame is still running, so its destruction waits for
    // destroyIfIdle() in resume().
    retire(index);
}

} // namespace glyph
