#include "app/Windowed.h"

#include <cstdio>

namespace glyph {

int runWindowed(const AppOptions&) {
    std::fprintf(stderr, "glyphmill: no window backend in this build; try --headless\n");
    return 1;
}

} // namespace glyph
