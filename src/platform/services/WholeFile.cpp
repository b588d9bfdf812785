/*
 * Replaces a file's content and reports why when opening, writing or closing fails.
 */
#include "platform/services/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace glyph {

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& why) {
    errno = 0;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    int err = errno;
    if (out) {
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        // Kept before fclose, which may change errno; the write's own error is the one reported
        // when both fail.
        err = errno;
        const bool closed = std::fclose(out) == 0;
        if (written && closed) {
            return true;
        }
        err = written ? errno : err;
    }
    why = err ? std::strerror(err) : "unknown error";
    return false;
}

} // namespace glyph
