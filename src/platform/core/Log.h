#pragma once

#include "platform/core/NewestList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace glyph {

enum class LogLevel { Info, Warning, Error };

const char* toString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
    double realTime; // seconds of real time when the line was written
};

// The platform log. Keeps the newest lines (the dump reports them) and echoes every line
// to a sink.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    // About two and a half hours of the busiest play measured (some 1,700 lines an hour),
    // well over any bug report's need, in under a megabyte.
    static constexpr std::size_t kKeptLines = 4096;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // The newest kKeptLines lines, oldest first.
    const NewestList<LogLine>& lines() const { return lines_; }
    // Lines written but no longer kept, the oldest first to go.
    std::uint64_t droppedLines() const { return lines_.dropped(); }
    void clear() { lines_.clear(); }

    // Where lines go besides memory; by default warnings and errors go to stderr.
    void setSink(Sink sink) { sink_ = std::move(sink); }
    void setClock(const double* realTime) { clock_ = realTime; }
    static Sink stderrSink(LogLevel minimum);

private:
    NewestList<LogLine> lines_{kKeptLines};
    Sink sink_ = stderrSink(LogLevel::Warning);
    const double* clock_ = nullptr;
};

} // namespace glyph
