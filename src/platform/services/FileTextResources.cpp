/*
 * Turns a resource path into text: a path that fails isSafePath yields nothing before any read,
 * otherwise the first candidate that reads wins, the bare name last.
 */
#include "platform/services/FileTextResources.h"

#include "base/ReadFile.h"

namespace glyph {

std::optional<std::string> FileTextResources::load(std::string_view path) const {
    if (!isSafePath(path)) {
        return std::nullopt;
    }
    const std::string base = (root_ / std::filesystem::path(path)).string();
    for (std::string_view ext : kExtensions) {
        if (auto text = readRegularFile(base + std::string(ext))) {
            return text;
        }
    }
    return readRegularFile(base);
}

} // namespace glyph
