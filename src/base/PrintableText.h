#pragma once

#include <string>
#include <string_view>

namespace glyph {

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool isValidUtf8(std::string_view text);

// `text` as one printable line, read by its length (a NUL does not end it): valid UTF-8
// stays as it is; control characters become `\r`, `\n`, `\t` or `\xNN` (C1 controls and
// DEL included), and every byte that is not part of valid UTF-8 becomes `\xNN`.
// A backslash stays as it is, so a line made printable once is left alone the second time.
std::string printableLine(std::string_view text);

} // namespace glyph
