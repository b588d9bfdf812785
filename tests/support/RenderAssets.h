#pragma once

// The shipped pictures and the system font in a throwaway folder laid out like the game's
// assets, for benchmarks that draw with the SDL backend. Removed by removeRenderAssets().

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace glyph::test {

inline const std::string& renderAssets() {
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        const fs::path d =
            fs::temp_directory_path() / ("glyph-render-bench-" + std::to_string(getpid()));
        std::error_code ec;
        fs::create_directories(d / "Fonts", ec);
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", d / "Fonts/DejaVuSans.ttf",
                      fs::copy_options::overwrite_existing, ec);
        fs::copy_file("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                      d / "Fonts/Comfortaa-Bold.ttf", fs::copy_options::overwrite_existing, ec);
        fs::create_directory_symlink(fs::path(GLYPH_SOURCE_DIR) / "assets/Pictures", d / "Pictures",
                                     ec);
        return d.string();
    }();
    return dir;
}

inline void removeRenderAssets() {
    std::error_code ec;
    std::filesystem::remove_all(renderAssets(), ec);
}

} // namespace glyph::test
