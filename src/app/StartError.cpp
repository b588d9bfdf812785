/*
 * Reports a start-up failure on stderr after searching the log's stored lines for the same error.
 */
#include "app/StartError.h"

#include "base/PrintableText.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace glyph {

void reportStartError(const Log& log, const std::string& error) {
    const std::string line = printableLine(error); // as the log would have shown it
    const auto& lines = log.lines();
    // Level and text must both match; the same text logged at another level does not count as
    // shown.
    const bool shown = std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.level == LogLevel::Error && l.text == line;
    });
    if (!shown) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

} // namespace glyph
