#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace glyph {

// The whole of a regular file, or nothing when there is none at `file` (a folder, a device
// or a missing file are none).
std::optional<std::string> readRegularFile(const std::filesystem::path& file);

} // namespace glyph
