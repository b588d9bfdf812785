#pragma once

#include "platform/routine/Routine.h"
#include "platform/routine/RoutineHandle.h"
#include "platform/routine/Waits.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace glyph {

class World;
class Component;

// Runs the routines. The world calls advance() once a frame, after the per-frame component
// updates; every routine whose wait is over resumes there, in the order the routines were
// started.
//
//   RoutineScheduler& r = world().routines();
//   r.stop(spawn_);                             // the old one, if any; stale is harmless
//   spawn_ = r.start(this, spawnLoop());        // runs at once up to its first co_await
//   r.delayedCall(this, 0.2, [this] { playSound(); });
//
// Timing, on the game clock (doubles): a wait of s seconds begun in frame k resumes in the
// first frame after k whose game time is at least s past the time of frame k. Lengths are
// compared with a tolerance of a millionth of the wait (and 1e-9 s), so float lengths such
// as 0.15f land on their frame: 0.15 s at 60 fps resumes 9 frames later, 0.5 s 30 frames
// later. A wait of 0 and a frame wait resume in the next frame.
//
// A routine belongs to the component that started it: it stops when that component's node
// goes inactive in the hierarchy or is destroyed (disabling the component alone does not stop
// them). start() refuses (empty handle, warning
// line) an owner whose node is already inactive. A null owner means an unowned routine,
// which runs until it ends or is stopped. A routine also belongs to every component whose
// member routine it is or is awaiting (its frame holds that component): the whole chain
// stops when that component's node goes inactive or is destroyed, and start() refuses a
// member routine of a component whose node is inactive, as it refuses such an owner.
//
// Stopping destroys the routine's frame (its locals' destructors run). Stopping is safe
// from anywhere: from a component callback, from another routine, or from the routine
// itself. A routine that is in the middle of running when it is stopped runs on to its next
// co_await and is destroyed there; its handle is stale at once.
//
// Bookkeeping and frames are pooled and grow only when more routines are alive at once than
// ever before, so steady play allocates nothing. Main thread only.
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world);
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle start(const Component* owner, Routine routine);
    void stop(RoutineHandle handle);
    bool isRunning(RoutineHandle handle) const;
    // Stops every routine owned by this component or running one of its member routines
    // (its node was destroyed or deactivated).
    void stopOwnedBy(const Component* owner);

    // Runs `action` once after `seconds` of game time, as a routine owned by `owner`. The
    // callable lives in the routine's pooled frame, so a lambda with any capture allocates
    // nothing once the pool is warm. A callable that tests false (an empty function) is
    // not called.
    template <class F>
    RoutineHandle delayedCall(const Component* owner, double seconds, F&& action) {
        return start(owner, callAfter<std::decay_t<F>>(seconds, std::forward<F>(action)));
    }

    // Routines started and not yet ended or stopped.
    std::size_t runningCount() const { return live_; }

    void advance();

private:
    friend struct Routine::promise_type;
    friend struct Routine::WaitAwaiter;
    friend struct Routine::ChildAwaiter;
    friend struct Routine::FinalAwaiter;

    enum class State : std::uint8_t { Free, Live, Ending };

    struct Slot {
        // The innermost routine of a nested chain, the one to resume; the outer ones are
        // reached through each promise's parent.
        Routine::Handle leaf;
        std::uint32_t generation = 1;
        State state = State::Free;
        bool resuming = false;
        bool waiting = false;
        // Some frame of the chain is a member routine of a component other than the owner.
        bool foreign = false;
        Routine::WaitKind kind = Routine::WaitKind::Frame;
        std::uint64_t sinceFrame = 0;
        double since = 0;
        double seconds = 0;
    };

    template <class F> static Routine callAfter(double seconds, F action) {
        co_await WaitForSeconds(seconds);
        if constexpr (std::is_constructible_v<bool, F&>) {
            if (!static_cast<bool>(action)) {
                co_return;
            }
        }
        action();
    }

    bool valid(RoutineHandle handle) const;
    bool due(const Slot& slot, std::uint64_t frame, double gameTime, double realTime) const;
    void resume(std::uint32_t index);
    // Takes a live routine out of play; its frame goes when nothing is running it.
    void retire(std::uint32_t index);
    void destroyIfIdle(std::uint32_t index);
    bool uses(std::uint32_t index, const Component* component) const;
    void compact();

    // Called from inside the routines.
    void beginWait(std::uint32_t index, Routine::WaitKind kind, double seconds);
    void enter(std::uint32_t index, Routine::Handle child);
    void leave(std::uint32_t index, Routine::Handle parent) { slots_[index].leaf = parent; }
    bool live(std::uint32_t index) const { return slots_[index].state == State::Live; }
    void fail(std::uint32_t index, const char* what);

    World& world_;
    std::vector<Slot> slots_;
    std::vector<const Component*> owners_; // beside slots_: scanned by stopOwnedBy
    std::vector<std::uint32_t> free_;
    std::vector<RoutineHandle> order_; // start order; stale entries are skipped and compacted
    std::size_t live_ = 0;
    std::size_t foreignLive_ = 0; // live routines with a frame of a component not the owner
    bool advancing_ = false;
    bool closing_ = false;
};

} // namespace glyph
