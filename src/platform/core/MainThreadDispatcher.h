#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace glyph {

// Hands work from any thread to the main thread: the frame loop runs what was posted at
// the start of the next frame, in the order it was posted. Shared (std::shared_ptr) so a
// worker that outlives the world can still post; once closed, posts are dropped.
class MainThreadDispatcher {
public:
    using Action = std::function<void()>;

    MainThreadDispatcher();

    // Any thread.
    void post(Action action);
    // Main thread: runs the actions posted before the call. What they post runs next time,
    // so an action that posts itself cannot hold a frame up.
    void runPending();
    // Drops what is waiting and every later post: the loop that would run them is gone.
    void close();
    bool closed() const;

private:
    mutable std::mutex mutex_;
    std::vector<Action> queue_;
    std::vector<Action> running_;
    bool closed_ = false;
};

} // namespace glyph
