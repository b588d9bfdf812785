#pragma once

#include "platform/sdl/DrawList.h"

#include <SDL.h>

#include <span>

namespace glyph {

// Draws a frame's commands with SDL's own drawing, on any renderer; straight copies
// (DrawCommand::soft, Text) are not its to make and are not given to it.
class SdlBackend {
public:
    explicit SdlBackend(SDL_Renderer* renderer) : renderer_(renderer) {}
    // The commands in order; SDL may keep them queued until end().
    void draw(std::span<const DrawCommand> commands);
    // The frame's commands are all given: SDL's queue drawn.
    void end();
    // One command; SDL may keep it queued.
    void run(const DrawCommand& c);

private:
    SDL_Renderer* renderer_;
};

} // namespace glyph
