#pragma once

#include "platform/sdl/DrawList.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SoftQueue.h"

#include <SDL.h>

#include <memory>
#include <span>

namespace glyph {

// Draws a frame's commands into a software renderer's own surface: pictures with a software
// copy, fills and texts straight into the pixels (SDL's software renderer would make new
// surfaces of them on every draw), on the copying threads of a SoftQueue; the rest with
// SDL, in order with the straight copies around it.
class SoftBackend {
public:
    explicit SoftBackend(SDL_Renderer* renderer) : renderer_(renderer), sdl_(renderer) {}
    // Copying threads: see Renderer::setSoftWorkers.
    void setWorkers(int workers);
    // Starts a frame into `target`, the renderer's own surface, which has the output's size.
    void begin(SDL_Surface* target);
    // The commands in order: the copies go to the threads, which go on with them while the
    // renderer makes the next.
    void draw(std::span<const DrawCommand> commands);
    // The frame's commands are all given: returns once all of them are in the target.
    void end();

private:
    void run(const DrawCommand& c);
    // A straight copy, after SDL's queued drawing.
    void soft(const SoftQueue::Op& op);
    // Before SDL draws: the straight copies so far land first.
    void viaSdl(const DrawCommand& c);
    void flushSdl();

    SDL_Renderer* renderer_;
    SdlBackend sdl_;
    int workers_ = -1;
    std::unique_ptr<SoftQueue> queue_; // made with the first frame
    SDL_Rect clip_{};                  // the clip now, the whole target when none
    SDL_Rect screen_{};
    bool sdlPending_ = false;           // SDL drawing queued since the last flush
    int sdlDrawn_ = 0, softCopies_ = 0; // this frame's, so far
};

} // namespace glyph
