#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace glyph {

// The shortest decimal text that reads back as the same float: std::to_chars' plain form.
// A standard library without floating-point to_chars (the browser build's) takes the
// fewest significant digits of "%g" that read back, the same digits in a form JSON reads.
inline std::to_chars_result floatToChars(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    return std::to_chars(first, last, value);
#else
    char text[32];
    int n = 0;
    for (int digits = 1; digits <= 9; ++digits) {
        n = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) {
            break;
        }
    }
    if (n <= 0 || n > last - first) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text, static_cast<std::size_t>(n));
    return {first + n, std::errc()};
#endif
}

} // namespace glyph
