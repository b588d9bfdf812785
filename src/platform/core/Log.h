#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

enum class LogLevel { Info, Warning, Error };

const char* toString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
    double realTime; // seconds of real time when the line was written
};

// The platform log. Keeps every line (the dump reports them) and echoes to a sink.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    const std::vector<LogLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

    // Where lines go besides memory; by default warnings and errors go to stderr.
    void setSink(Sink sink) { sink_ = std::move(sink); }
    void setClock(const double* realTime) { clock_ = realTime; }
    static Sink stderrSink(LogLevel minimum);

private:
    std::vector<LogLine> lines_;
    Sink sink_ = stderrSink(LogLevel::Warning);
    const double* clock_ = nullptr;
};

} // namespace glyph
