/*
 * Reads a file in binary mode, so line ends arrive unchanged; an empty file gives an empty string,
 * not nullopt.
 */
#include "base/ReadFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace glyph {

std::optional<std::string> readRegularFile(const std::filesystem::path& file) {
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

} // namespace glyph
