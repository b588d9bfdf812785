#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glyph {

// Text assets looked up by a relative path without extension, "Config/Dev Config - Curve".
// The text comes back byte for byte (line ends included, CR LF stays CR LF).
class TextResources {
public:
    // Extensions tried in order before the exact name.
    static constexpr std::string_view kExtensions[] = {".csv", ".txt", ".json"};

    virtual ~TextResources() = default;
    // The text, or nothing when there is none or the path is refused.
    virtual std::optional<std::string> load(std::string_view path) const = 0;

    // A path may not be empty, absolute ("/x", "\\x", "C:x") or hold a ".." segment.
    static bool isSafePath(std::string_view path);
};

} // namespace glyph
