/*
 * Looks texts up by path in a map, trying each extension before the bare path; a refused or
 * unknown path gives nothing.
 */
#include "platform/services/MemoryTextResources.h"

namespace glyph {

void MemoryTextResources::remove(std::string_view path) {
    if (auto it = texts_.find(path); it != texts_.end()) {
        texts_.erase(it);
    }
}

std::optional<std::string> MemoryTextResources::load(std::string_view path) const {
    if (!isSafePath(path)) {
        return std::nullopt;
    }
    std::string key(path);
    for (std::string_view ext : kExtensions) {
        // Cuts off the extension tried before, so they do not pile up.
        key.resize(path.size());
        key += ext;
        if (auto it = texts_.find(key); it != texts_.end()) {
            return it->second;
        }
    }
    if (auto it = texts_.find(path); it != texts_.end()) {
        return it->second;
    }
    return std::nullopt;
}

} // namespace glyph
