#pragma once

#include <string>
#include <string_view>

namespace glyph {

// Writes `bytes` as the whole of the file at `path`. On failure answers false and puts the
// system's reason into `why` ("No such file or directory", "No space left on device"); a
// full disk shows only when the last buffer goes out, so the close is checked too.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& why);

} // namespace glyph
