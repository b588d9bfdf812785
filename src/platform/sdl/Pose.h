#pragma once

#include "platform/core/Vec.h"

#include <SDL.h>

namespace glyph {

// The eight ways a picture lies on the screen after quarter turns and mirrors. Pose p:
// (p & 3) quarter turns clockwise on screen, after a mirror left to right when p & 4.
// Axes: where the picture's x axis (along its rows) and its y axis (down its columns) point
// on the screen, y down.
namespace pose {

constexpr int kCount = 8;

struct Axes {
    int ux = 1, uy = 0, vx = 0, vy = 1;
    bool operator==(const Axes&) const = default;
};
Axes axes(int pose);
// The pose with these axes; -1 when they are not one (a free turn).
int of(Axes a);
// Whether the pose keeps the picture's rows across the screen (its width stays its width).
inline bool across(int pose) {
    return axes(pose).ux != 0;
}
// The pose a node's transform `m` (world space, y up) draws a picture in; false for a free
// turn (any other angle, or a shear).
bool fromMatrix(const Affine& m, int& pose);
// The upright raster turned into `pose`; `up` is freed when a new surface is made, and
// null comes back when that cannot be made.
SDL_Surface* turn(SDL_Surface* up, int pose);

} // namespace pose

} // namespace glyph
