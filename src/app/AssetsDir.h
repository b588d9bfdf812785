#pragma once

#include <filesystem>

namespace glyph {

// The assets of a game whose executable is in `exeDir`: `assets` beside it, as the build
// tree lays them out, else the installed folder relative to it (<prefix>/bin and
// <prefix>/share/glyphmill). When neither is a folder, the beside form, so the errors
// name the place a build looks first.
std::filesystem::path assetsDirFor(const std::filesystem::path& exeDir,
                                   const std::filesystem::path& installedFromBin);

// assetsDirFor the running executable (read from /proc/self/exe, else argv[0]) and the
// layout this build installs.
std::filesystem::path assetsDirOfThisProgram(const char* argv0);

} // namespace glyph
