#pragma once

#include "platform/services/TextResources.h"

#include <map>
#include <string>

namespace glyph {

// Text resources held in memory, for tests. A lookup finds the path with the usual
// extensions appended, in the usual order, then the path as it stands.
class MemoryTextResources : public TextResources {
public:
    // `path` as a file would be named, with or without an extension.
    void add(std::string path, std::string text) { texts_[std::move(path)] = std::move(text); }
    void remove(std::string_view path);

    std::optional<std::string> load(std::string_view path) const override;

private:
    std::map<std::string, std::string, std::less<>> texts_;
};

} // namespace glyph
