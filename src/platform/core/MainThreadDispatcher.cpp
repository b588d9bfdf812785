/*
 * Moves actions through two vectors: post() fills queue_ under the mutex, and runPending() swaps
 * it into running_ and calls the actions from there.
 */
#include "platform/core/MainThreadDispatcher.h"

#include <utility>

namespace glyph {

MainThreadDispatcher::MainThreadDispatcher() {
    queue_.reserve(16);
    running_.reserve(16);
}

void MainThreadDispatcher::post(Action action) {
    if (!action) {
        return;
    }
    const std::lock_guard lock(mutex_);
    if (!closed_) {
        queue_.push_back(std::move(action));
    }
}

void MainThreadDispatcher::runPending() {
    {
        const std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            return;
        }
        running_.swap(queue_);
    }
    // The mutex is free by now, so an action may call post() or close() without deadlock; a new
    // post lands in queue_, not in the vector being walked.
    for (Action& action : running_) {
        action();
    }
    running_.clear();
}

void MainThreadDispatcher::close() {
    std::vector<Action> dropped;
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(queue_);
    }
    // Destroyed outside the lock: an action's captures may post on the way out.
}

bool MainThreadDispatcher::closed() const {
    const std::lock_guard lock(mutex_);
    return closed_;
}

} // namespace glyph
