#pragma once

#include "platform/services/TextResources.h"

#include <filesystem>

namespace glyph {

// Text resources from files under a root directory: "<root>/<path>.csv", ".txt", ".json",
// then "<root>/<path>" as it stands. Only regular files count.
class FileTextResources : public TextResources {
public:
    explicit FileTextResources(std::filesystem::path root) : root_(std::move(root)) {}

    std::optional<std::string> load(std::string_view path) const override;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

} // namespace glyph
