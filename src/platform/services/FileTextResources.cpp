#include "platform/services/FileTextResources.h"

#include <fstream>
#include <iterator>

namespace glyph {

namespace {

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

std::optional<std::string> FileTextResources::load(std::string_view path) const {
    if (!isSafePath(path)) {
        return std::nullopt;
    }
    const std::string base = (root_ / std::filesystem::path(path)).string();
    for (std::string_view ext : kExtensions) {
        if (auto text = readFile(base + std::string(ext))) {
            return text;
        }
    }
    return readFile(base);
}

} // namespace glyph
