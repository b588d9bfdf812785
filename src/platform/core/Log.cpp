#include "platform/core/Log.h"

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
    lines_.push_back({level, std::string(text), clock_ ? *clock_ : 0.0});
    if (sink_) {
        sink_(lines_.back());
    }
}

Log::Sink Log::stderrSink(LogLevel minimum) {
    return [minimum](const LogLine& line) {
        if (static_cast<int>(line.level) >= static_cast<int>(minimum)) {
            std::fprintf(stderr, "[%s] %s\n", toString(line.level), line.text.c_str());
        }
    };
}

} // namespace glyph
