#pragma once

#include "app/AppOptions.h"

#include <functional>

namespace glyph {

class HeadlessBackend;

// Called once the backend exists, before the scene is built: the place to plug in what a
// scripted run may use besides the engine (an offscreen renderer for screenshots).
using HeadlessSetup = std::function<void(HeadlessBackend&)>;

// Runs the game on the headless backend with the options' script, until and dump.
// Returns the exit status: 0, 1 when the final dump could not be written, 2 for a bad
// script (its one line `FILE:LINE: what is wrong` already on stderr).
int runHeadless(const AppOptions& options, const HeadlessSetup& setup = {});

} // namespace glyph
