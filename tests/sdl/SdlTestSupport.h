#pragma once

#include "support/Program.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace glyph::test {

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Four coloured quarters: red top-left, green top-right, blue bottom-left, yellow
// bottom-right, so every turn and mirror puts a different colour in each corner.
inline const char* kQuadSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect x="0" y="0" width="50" height="50" fill="#ff0000"/>)"
    R"(<rect x="50" y="0" width="50" height="50" fill="#00ff00"/>)"
    R"(<rect x="0" y="50" width="50" height="50" fill="#0000ff"/>)"
    R"(<rect x="50" y="50" width="50" height="50" fill="#ffff00"/>)"
    R"(</svg>)";

// An assets folder with the quad picture, a broken picture and the font.
inline void makeTestAssets(const std::filesystem::path& dir) {
    writeFile(dir / "Pictures" / "quad.svg", kQuadSvg);
    writeFile(dir / "Pictures" / "broken.svg", "this is not <svg at all");
    std::filesystem::create_directories(dir / "Fonts");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               dir / "Fonts" / "DejaVuSans.ttf",
                               std::filesystem::copy_options::overwrite_existing);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (had_) {
            setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

} // namespace glyph::test
