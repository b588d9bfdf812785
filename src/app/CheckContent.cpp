#include "app/CheckContent.h"

#include <cstdio>

namespace glyph {

int runCheckContent(const std::string&, const std::string&) {
    std::fprintf(stderr, "glyphmill: content checks are not built yet\n");
    return 1;
}

} // namespace glyph
