/*
 * Links a routine's suspension points to its scheduler: a chain of nested routines shares one
 * slot, and only its innermost routine runs.
 */
#include "platform/routine/Routine.h"

#include "platform/routine/RoutineScheduler.h"

#include <exception>

namespace glyph {

void Routine::WaitAwaiter::await_suspend(std::coroutine_handle<>) const noexcept {
    promise->scheduler->beginWait(promise->slot, kind, seconds);
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle self) noexcept {
    promise_type& p = child.promise();
    // The child needs scheduler and slot before it runs, as its own waits use them; returning its
    // handle starts it at once, within the same frame.
    p.scheduler = promise->scheduler;
    p.slot = promise->slot;
    p.parent = self;
    promise->scheduler->enter(promise->slot, child);
    return child;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle self) const noexcept {
    promise_type& p = self.promise();
    RoutineScheduler& s = *p.scheduler;
    // A stopped or failed chain is destroyed by the scheduler, leaf first.
    if (!s.live(p.slot)) {
        return std::noop_coroutine();
    }
    if (p.parent) {
        s.leave(p.slot, p.parent);
        // The parent's await_resume() then destroys this finished frame.
        return p.parent;
    }
    s.retire(p.slot);
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrown only to tell the types apart; the routine then still reaches its final
        // suspension.
        throw;
    } catch (const std::exception& e) {
        scheduler->fail(slot, e.what());
    } catch (...) {
        scheduler->fail(slot, "unknown exception");
    }
}

} // namespace glyph
