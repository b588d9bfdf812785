#include "platform/sdl/Pose.h"

#include <cmath>
#include <cstdint>

namespace glyph::pose {

namespace {

constexpr Axes kAxes[kCount] = {
    {1, 0, 0, 1},  {0, 1, -1, 0},  {-1, 0, 0, -1}, {0, -1, 1, 0}, // turned clockwise
    {-1, 0, 0, 1}, {0, -1, -1, 0}, {1, 0, 0, -1},  {0, 1, 1, 0},  // mirrored, then turned
};

} // namespace

Axes axes(int pose) {
    return kAxes[pose & 7];
}

int of(Axes a) {
    for (int p = 0; p < kCount; ++p) {
        if (kAxes[p] == a) {
            return p;
        }
    }
    return -1;
}

bool fromMatrix(const Affine& m, int& pose) {
    // The picture's x axis is the node's +x, its rows run down the node's -y; on screen
    // (y down) those are (a, -b) and (-c, d).
    const auto axis = [](float x, float y, int& ax, int& ay) {
        constexpr float kSlack = 1e-4f; // float noise of a quarter turn, far below a pixel
        if (std::abs(y) <= kSlack * std::abs(x)) {
            ax = x > 0 ? 1 : -1;
            ay = 0;
        } else if (std::abs(x) <= kSlack * std::abs(y)) {
            ax = 0;
            ay = y > 0 ? 1 : -1;
        } else {
            return false;
        }
        return true;
    };
    Axes a;
    if (!axis(m.a, -m.b, a.ux, a.uy) || !axis(-m.c, m.d, a.vx, a.vy)) {
        return false;
    }
    pose = of(a);
    return pose >= 0;
}

SDL_Surface* turn(SDL_Surface* up, int pose) {
    if (pose == 0) {
        return up;
    }
    const Axes ax = axes(pose);
    const int w = ax.ux != 0 ? up->w : up->h;
    const int h = ax.ux != 0 ? up->h : up->w;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, up->format->format);
    if (!out) {
        SDL_FreeSurface(up);
        return nullptr;
    }
    const int inPitch = up->pitch / 4, outPitch = out->pitch / 4;
    const auto* in = static_cast<const std::uint32_t*>(up->pixels);
    auto* px = static_cast<std::uint32_t*>(out->pixels);
    for (int j = 0; j < up->h; ++j) {
        for (int i = 0; i < up->w; ++i) {
            const int x = ax.ux != 0 ? (ax.ux > 0 ? i : w - 1 - i) : (ax.vx > 0 ? j : w - 1 - j);
            const int y = ax.uy != 0 ? (ax.uy > 0 ? i : h - 1 - i) : (ax.vy > 0 ? j : h - 1 - j);
            px[y * outPitch + x] = in[j * inPitch + i];
        }
    }
    SDL_FreeSurface(up);
    return out;
}

} // namespace glyph::pose
