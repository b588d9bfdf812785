#pragma once

#include "platform/sdl/SoftBlit.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace glyph {

// Copies into a software target, done by worker threads while the renderer walks on: each
// worker owns a band of rows and runs every copy in order within it, so the pixels are
// those of running them one by one. With no workers each copy runs at once.
class SoftQueue {
public:
    struct Op {
        enum Kind : std::uint8_t { Copy, Stretch, Fill, Clear, Turn };
        Kind kind = Copy;
        const SoftPicture* picture = nullptr; // Copy, Stretch, Turn
        SDL_Rect dst{};                       // Copy: its top-left corner; else the rectangle
        SDL_Rect clip{};
        SDL_Color colour{255, 255, 255, 255}; // the tint, or the fill's colour
        // Turn: the rectangle before the turn, the clockwise turn and the mirrors.
        SDL_FRect turned{};
        float degrees = 0;
        bool flipX = false, flipY = false;
    };

    explicit SoftQueue(int workers);
    ~SoftQueue();
    SoftQueue(const SoftQueue&) = delete;
    SoftQueue& operator=(const SoftQueue&) = delete;

    // Starts a frame: the copies pushed from now on go into `target`, on the workers or,
    // not `threaded`, at once on this thread.
    void begin(SDL_Surface* target, bool threaded = true);
    void push(const Op& op);
    // Returns once every copy pushed so far is in the target.
    void finish();
    // Ends the frame: finish(); the workers go to sleep when nothing comes.
    void end();
    int workers() const { return count_; }

    // One copy within the rows [y0, y1) of `target`.
    static void run(SDL_Surface* target, const Op& op, int y0, int y1);

private:
    static constexpr std::uint64_t kCapacity = 4096;
    static constexpr std::uint64_t kBatch = 16;
    void work(int band);
    std::uint64_t slowestDone() const;
    void wakeSleepers(bool again);
    void publish();

    const int count_;
    std::vector<Op> ops_; // a ring of kCapacity
    SDL_Surface* target_ = nullptr;
    bool alone_ = false;
    std::uint64_t written_ = 0; // the drawing thread's: copies in the ring
    std::uint64_t slowest_ = 0; // the drawing thread's: the slowest band's progress, as last read
    alignas(64) std::atomic<std::uint64_t> published_{0};
    alignas(64) std::atomic<std::uint32_t> wake_{0}; // bumped to wake sleeping workers
    std::atomic<int> waiting_{0};
    std::atomic<bool> wakePending_{false};
    std::atomic<bool> stop_{false};
    struct alignas(64) Done {
        std::atomic<std::uint64_t> count{0};
    };
    std::unique_ptr<Done[]> done_;
    std::vector<std::thread> threads_;
};

} // namespace glyph
