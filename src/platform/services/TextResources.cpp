/*
 * Checks a resource path by its text alone, without touching the file system.
 */
#include "platform/services/TextResources.h"

namespace glyph {

bool TextResources::isSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') {
        return false;
    }
    if (path.size() >= 2 && path[1] == ':') {
        return false; // a drive letter
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        // Only a whole segment counts: "a/../b" is refused at its second segment, while "a..b/c"
        // passes.
        if (path.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace glyph
