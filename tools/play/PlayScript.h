#pragma once

#include "ContentNotes.h"
#include "Layout.h"
#include "rules/solver/DailyPuzzle.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace glyph::play {

// A script for the headless runner that plays one level to its win the way a player
// would: buildings dragged from the toolbar, flips and mirrors clicked, links made by
// dropping each building on the one it feeds. From level 3 on it first zooms the map
// out (the minus key) and pans it (s) so that the whole production line fits on a
// 1080 x 1920 screen; the tutorial levels 0 to 2 follow their guided steps instead.
struct PlayScript {
    std::string text;
    int buildings = 0; // buildings the script places (the tutorial's own not counted)
    double winBy = 0;  // seconds: the last link is made by then
    int width = 1080;  // the screen's width it is laid out for (1920 tall)
};

// The solver's cheapest solution of level `level` laid out on the map and turned into a
// script; nothing, with `error` set, when the level has no solution or no layout fits
// the screen. The script's second line names the screen, `# screen 1080x1920`: a level
// too wide for a phone's is laid out for a 1440 x 1920 one. With `screenshotFile` the
// script takes a screenshot of the map built but for its last link (the frame before
// that link's press), and one of the win itself (the name with "-won" before ".png").
// A rectangle of the screen in pixels, origin bottom left.
struct ScreenRect {
    double x0, y0, x1, y1;
};

// What the level's controls cover on a screen `width` x 1920 (the canvas matched on its
// height, so at scale 1), each widened by `margin` on every side: the toolbar, its tab,
// the hint button, undo, redo and restart, and the top row. Taken from the scene's own layout.
std::array<ScreenRect, 5> controlRects(int width, double margin);

// The solver's cheapest solution of a level from 3 on, as the script builds it: every
// building at the spot the layout gives it, its state, and what it feeds (`Piece`); the
// level's `targets` results stand where the level start puts them. Nothing, with `error`
// set, when the level has no solution or no layout fits.
struct LaidOutSolution {
    std::vector<Piece> pieces;
    int targets = 0;
};
std::optional<LaidOutSolution> laidOutSolution(const content::Solver& solver, int level,
                                               std::string& error);

std::optional<PlayScript> playScript(const content::Solver& solver, int level,
                                     const std::string& screenshotFile, std::string& error);

// The same for a daily puzzle, played from its start (`glyphmill --daily --date D`): the
// map laid out for its targets as for a level from 3 on.
std::optional<PlayScript> playDailyScript(const content::Solver& solver,
                                          const content::DailyPuzzle& daily,
                                          const std::string& screenshotFile, std::string& error);

} // namespace glyph::play
