#pragma once

#include "base/PrintableText.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace glyph::fuzz {

// A broken promise of a reader: libFuzzer keeps the input that made it.
[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s: %.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

inline void check(bool ok, const char* what, std::string_view detail = {}) {
    if (!ok) {
        fail(what, detail);
    }
}

// What a reader tells the player is one line that a terminal shows as it stands.
inline void checkPrintableLine(std::string_view line, const char* what) {
    check(!line.empty() && printableLine(line) == line, what, line);
}

} // namespace glyph::fuzz
