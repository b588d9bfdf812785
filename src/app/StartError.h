#pragma once

#include <string>

namespace glyph {

class Log;

// Prints the data error that keeps the game from starting, unless the game's log (which
// echoes errors to stderr) has already shown that very line.
void reportStartError(const Log& log, const std::string& error);

} // namespace glyph
