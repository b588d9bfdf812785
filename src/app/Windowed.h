#pragma once

#include "app/AppOptions.h"

namespace glyph {

// Opens the window and runs the game until it quits. Returns the process exit status.
int runWindowed(const AppOptions& options);

} // namespace glyph
