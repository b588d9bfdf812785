#include "platform/sdl/SoftQueue.h"

#include <algorithm>

namespace glyph {

namespace {

inline void relax(int& spins) {
    if (++spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    } else {
        spins = 0;
        std::this_thread::yield(); // a loaded machine: let the one we wait for run
    }
}

} // namespace

SoftQueue::SoftQueue(int workers)
    : count_(std::max(workers, 0)), ops_(workers > 0 ? kCapacity : 0) {
    done_ = std::make_unique<Done[]>(static_cast<std::size_t>(std::max(workers, 1)));
    for (int band = 0; band < workers; ++band) {
        threads_.emplace_back([this, band] { work(band); });
    }
}

SoftQueue::~SoftQueue() {
    stop_.store(true);
    frame_.fetch_add(1);
    frame_.notify_all();
    for (std::thread& t : threads_) {
        t.join();
    }
}

void SoftQueue::begin(SDL_Surface* target) {
    target_ = target;
    if (count_ > 0) {
        frame_.fetch_add(1, std::memory_order_release); // odd: open
        frame_.notify_all();
    }
}

std::uint64_t SoftQueue::slowestDone() const {
    std::uint64_t slowest = UINT64_MAX;
    for (int i = 0; i < count_; ++i) {
        slowest = std::min(
            slowest, done_[static_cast<std::size_t>(i)].count.load(std::memory_order_acquire));
    }
    return slowest;
}

void SoftQueue::push(const Op& op) {
    if (count_ == 0) {
        run(target_, op, 0, target_->h);
        return;
    }
    const std::uint64_t seq = published_.load(std::memory_order_relaxed);
    for (int spins = 0; seq - slowestDone() >= kCapacity;) {
        relax(spins); // the ring is full: wait for the slowest band
    }
    ops_[seq % kCapacity] = op;
    published_.store(seq + 1, std::memory_order_release);
}

void SoftQueue::finish() {
    if (count_ == 0) {
        return;
    }
    const std::uint64_t all = published_.load(std::memory_order_relaxed);
    for (int spins = 0; slowestDone() < all;) {
        relax(spins);
    }
}

void SoftQueue::end() {
    if (count_ == 0) {
        return;
    }
    finish();
    frame_.fetch_add(1, std::memory_order_release); // even: the workers rest
}

void SoftQueue::work(int band) {
    std::uint64_t next = 0;
    for (;;) {
        std::uint32_t frame = frame_.load(std::memory_order_acquire);
        while ((frame & 1) == 0) {
            if (stop_.load()) {
                return;
            }
            frame_.wait(frame);
            frame = frame_.load(std::memory_order_acquire);
        }
        if (stop_.load()) {
            return;
        }
        for (int spins = 0;;) {
            if (next < published_.load(std::memory_order_acquire)) {
                const Op& op = ops_[next % kCapacity];
                SDL_Surface* target = target_;
                run(target, op, target->h * band / count_, target->h * (band + 1) / count_);
                done_[static_cast<std::size_t>(band)].count.store(++next,
                                                                  std::memory_order_release);
                spins = 0;
                continue;
            }
            if (frame_.load(std::memory_order_acquire) != frame || stop_.load()) {
                break;
            }
            relax(spins);
        }
    }
}

void SoftQueue::run(SDL_Surface* target, const Op& op, int y0, int y1) {
    SDL_Rect clip = op.clip;
    const int top = std::max(clip.y, y0), bottom = std::min(clip.y + clip.h, y1);
    if (top >= bottom) {
        return;
    }
    clip.y = top;
    clip.h = bottom - top;
    switch (op.kind) {
    case Op::Copy:
        softBlend(target, clip, op.dst.x, op.dst.y, *op.picture, op.colour);
        break;
    case Op::Stretch:
        softBlendScaled(target, clip, op.dst, *op.picture, op.colour);
        break;
    case Op::Fill:
        softFill(target, clip, op.dst, op.colour, true);
        break;
    case Op::Clear:
        softFill(target, clip, op.dst, op.colour, false);
        break;
    }
}

} // namespace glyph
