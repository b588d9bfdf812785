#include "app/StartError.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace glyph {

void reportStartError(const Log& log, const std::string& error) {
    const auto& lines = log.lines();
    const bool shown = std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.level == LogLevel::Error && l.text == error;
    });
    if (!shown) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
}

} // namespace glyph
