/*
 * Draws a frame partly through a queue of software copies and partly through SDL, keeping the
 * commands' order across the two. Before work passes from one side to the other, the side that
 * drew last is made to finish: the queue is waited for, or SDL's pending drawing is flushed. Each
 * frame runs from begin() through the draws to end(), and its counts of both kinds decide how the
 * next frame's queue is started.
 */
#include "platform/sdl/SoftBackend.h"

#include "platform/sdl/TextCache.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace glyph {

// Dropping the queue makes the next begin() build one with the new count, so this belongs between
// frames. A negative count means automatic: a quarter of the hardware threads, at most 3, so 8
// threads give 2.
void SoftBackend::setWorkers(int workers) {
    workers_ = workers;
    queue_.reset();
}

void SoftBackend::begin(SDL_Surface* target) {
    if (!queue_) {
        const int automatic =
            std::min(3, static_cast<int>(std::thread::hardware_concurrency() / 4));
        queue_ = std::make_unique<SoftQueue>(workers_ >= 0 ? workers_ : automatic);
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    screen_ = {0, 0, w, h};
    clip_ = screen_;
    // Every SDL drawing waits for the threads: where SDL draws often between copies (texts,
    // free turns), the copies are made here, as the last frame tells.
    queue_->begin(target, sdlDrawn_ * 32 <= softCopies_);
    // The counts start again once used: 3 SDL drawings against 80 copies fail the test above, as
    // 96 exceeds 80.
    sdlDrawn_ = softCopies_ = 0;
}

void SoftBackend::draw(std::span<const DrawCommand> commands) {
    for (const DrawCommand& c : commands) {
        run(c);
    }
}

void SoftBackend::end() {
    queue_->end(); // before a raster it copies from can be dropped
    flushSdl();
}

void SoftBackend::run(const DrawCommand& c) {
    const SDL_Color tint = c.colour;
    switch (c.kind) {
    case DrawCommand::Clear:
        soft({SoftQueue::Op::Clear, nullptr, clip_, clip_, tint});
        return;
    case DrawCommand::Clip:
        // The clip is kept twice, in SDL for its own drawing and in clip_ for the queued
        // operations.
        sdl_.run(c);
        clip_ = c.clipped ? c.rect : screen_;
        return;
    case DrawCommand::Fill: {
        // Whole pixels as SDL's software renderer takes them.
        const SDL_Rect r{static_cast<int>(c.box.x), static_cast<int>(c.box.y),
                         std::max(static_cast<int>(c.box.w), 1),
                         std::max(static_cast<int>(c.box.h), 1)};
        // Fractions are cut off and sides are at least 1: a box at (10.9, 5.2) sized 3.7x0.4 fills
        // 3x1 at (10, 5).
        soft({SoftQueue::Op::Fill, nullptr, r, clip_, tint});
        return;
    }
    case DrawCommand::Text:
        if (const SoftPicture* p = TextCache::softCopy(*c.text, c.rect.w, c.rect.h)) {
            soft({SoftQueue::Op::Copy, p, c.rect, clip_, tint});
        }
        return;
    case DrawCommand::Copy:
        if (c.soft) {
            soft({SoftQueue::Op::Copy, c.soft, c.rect, clip_, tint});
            return;
        }
        break;
    case DrawCommand::Stretch:
        if (c.soft) {
            // A stand-in while the size changes: stretched, the nearest pixel will do.
            const SDL_Rect box{
                static_cast<int>(std::lround(c.box.x)), static_cast<int>(std::lround(c.box.y)),
                static_cast<int>(std::lround(c.box.w)), static_cast<int>(std::lround(c.box.h))};
            // A side under half a pixel rounds to 0, and then nothing is drawn.
            if (box.w > 0 && box.h > 0) {
                soft({SoftQueue::Op::Stretch, c.soft, box, clip_, tint});
            }
            return;
        }
        break;
    case DrawCommand::Turn:
        if (c.soft) {
            SoftQueue::Op op{SoftQueue::Op::Turn, c.soft, {}, clip_, tint};
            op.turned = c.box;
            op.degrees = static_cast<float>(c.degrees);
            op.flipX = c.flip == SDL_FLIP_HORIZONTAL;
            op.flipY = c.flip == SDL_FLIP_VERTICAL;
            soft(op);
            return;
        }
        break;
    }
    // Only pictures without a software copy come this far.
    viaSdl(c);
}

void SoftBackend::soft(const SoftQueue::Op& op) {
    ++softCopies_;
    flushSdl();
    queue_->push(op);
}

void SoftBackend::viaSdl(const DrawCommand& c) {
    // Copies queued earlier must be on the target before SDL draws over them.
    queue_->finish();
    ++sdlDrawn_;
    sdlPending_ = true;
    sdl_.run(c);
}

void SoftBackend::flushSdl() {
    if (sdlPending_) {
        SDL_RenderFlush(renderer_);
        sdlPending_ = false;
    }
}

} // namespace glyph
