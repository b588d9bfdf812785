#pragma once

#include "app/AppOptions.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace glyph {

struct CommandLine {
    enum class Mode { Run, Help, Version, CheckContent };
    Mode mode = Mode::Run;
    AppOptions options;
    std::string checkContentDir; // empty: the shipped assets
};

// A refused command line: one line for stderr, "glyphmill: unknown flag --foo".
struct FlagError {
    std::string message;
};

// The arguments after the program name. Every value flag takes its value as the next
// argument or after '=' (--until=5).
std::variant<CommandLine, FlagError> parseCommandLine(std::span<const std::string_view> args);

// The text --help prints.
const char* usageText();

} // namespace glyph
