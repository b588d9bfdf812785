#include "app/AssetsDir.h"

#include "InstallLayout.h"

#include <system_error>

namespace glyph {

namespace fs = std::filesystem;

fs::path assetsDirFor(const fs::path& exeDir, const fs::path& installedFromBin) {
    std::error_code ec;
    fs::path beside = exeDir / "assets";
    if (fs::is_directory(beside, ec)) {
        return beside;
    }
    fs::path installed = (exeDir / installedFromBin).lexically_normal();
    if (fs::is_directory(installed, ec)) {
        return installed;
    }
    return beside;
}

fs::path assetsDirOfThisProgram(const char* argv0) {
    std::error_code ec;
    // The link names the real file, so a symlink to the game in another folder still finds
    // the assets of the game it points at.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        exe = fs::absolute(argv0 ? argv0 : "", ec);
    }
    return assetsDirFor(exe.parent_path(), kInstalledAssetsFromBin);
}

} // namespace glyph
