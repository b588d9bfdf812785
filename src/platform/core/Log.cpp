/*
 * Stores each line with its level and time, then passes the stored copy to the sink if one is set.
 */
#include "platform/core/Log.h"

#include "base/PrintableText.h"

#include <cstdio>

namespace glyph {

const char* toString(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    // Every line stays one printable line, whatever outside text it quotes.
    lines_.push_back({level, printableLine(text), clock_ ? *clock_ : 0.0});
    if (sink_) {
        // The reference points into lines_, which a later write may reallocate, so a sink that
        // keeps the line must copy it.
        sink_(lines_.back());
    }
}

Log::Sink Log::stderrSink(LogLevel minimum) {
    return [minimum](const LogLine& line) {
        // Relies on LogLevel running from least to most severe.
        if (static_cast<int>(line.level) >= static_cast<int>(minimum)) {
            std::fprintf(stderr, "[%s] %.*s\n", toString(line.level),
                         static_cast<int>(line.text.size()), line.text.data());
        }
    };
}

} // namespace glyph
