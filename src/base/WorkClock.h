#pragma once

#include <chrono>
#include <ctime>

namespace glyph {

// Milliseconds of work done by the calling thread: its CPU time where the system keeps one,
// so a busy machine's other work (or a pause of this thread) does not count as the caller's.
// The browser's page has one thread and no such clock: there it is the steady clock.
inline double workMs() {
#if defined(CLOCK_THREAD_CPUTIME_ID) && !defined(__EMSCRIPTEN__)
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }
#endif
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace glyph
