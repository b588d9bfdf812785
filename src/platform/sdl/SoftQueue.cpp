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
    wake_.fetch_add(1);
    wake_.notify_all();
    for (std::thread& t : threads_) {
        t.join();
    }
}

void SoftQueue::begin(SDL_Surface* target, bool threaded) {
    target_ = target; // published to the workers with the first copy
    alone_ = !threaded;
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
    if (count_ == 0 || alone_) {
        run(target_, op, 0, target_->h);
        return;
    }
    // The slowest band's progress is read again only when the ring seems full, and copies
    // are handed over a few at a time: both keep the cores from trading cache lines.
    while (written_ - slowest_ >= kCapacity) {
        publish();
        slowest_ = slowestDone();
        for (int spins = 0; written_ - slowest_ >= kCapacity; slowest_ = slowestDone()) {
            relax(spins); // the ring is full: wait for the slowest band
            if (spins == 0) {
                wakeSleepers(true);
            }
        }
    }
    ops_[written_ % kCapacity] = op;
    if (++written_ - published_.load(std::memory_order_relaxed) >= kBatch) {
        publish();
    }
}

void SoftQueue::publish() {
    published_.store(written_);
    wakeSleepers(false);
}

void SoftQueue::wakeSleepers(bool again) {
    // A syscall only when a worker has gone to sleep, and once until one wakes, unless
    // someone waits for the sleepers (`again`).
    if (waiting_.load() > 0 && (!wakePending_.exchange(true) || again)) {
        wake_.fetch_add(1);
        wake_.notify_all();
    }
}

void SoftQueue::finish() {
    if (count_ == 0) {
        return;
    }
    publish();
    for (int spins = 0; (slowest_ = slowestDone()) < written_;) {
        relax(spins);
        if (spins == 0) {
            wakeSleepers(true);
        }
    }
}

void SoftQueue::end() {
    finish();
}

void SoftQueue::work(int band) {
    // Spins a little for the next copy (they come every microsecond or so while a frame is
    // drawn), then sleeps until one is pushed.
    constexpr int kSpins = 4000;
    std::uint64_t next = 0;
    for (int spins = 0;;) {
        const std::uint64_t published = published_.load();
        if (next < published) {
            const Op& op = ops_[next % kCapacity];
            SDL_Surface* target = target_;
            run(target, op, target->h * band / count_, target->h * (band + 1) / count_);
            done_[static_cast<std::size_t>(band)].count.store(++next, std::memory_order_release);
            spins = 0;
            continue;
        }
        if (stop_.load()) {
            return;
        }
        if (++spins < kSpins) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
            continue;
        }
        spins = 0;
        const std::uint32_t epoch = wake_.load();
        waiting_.fetch_add(1);
        if (published_.load() == published && !stop_.load()) {
            wake_.wait(epoch);
        }
        waiting_.fetch_sub(1);
        wakePending_.store(false);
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
    case Op::Turn:
        softBlendTurned(target, clip, op.turned, op.degrees, op.flipX, op.flipY, *op.picture,
                        op.colour);
        break;
    }
}

} // namespace glyph
