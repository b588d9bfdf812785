// The real game's window opened and closed at once, on a machine whose sound system has
// no device to open.

#include "support/Program.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(StartExit, WindowWithoutSoundDeviceRunsSilentWithOneLineAndExitsAtOnce) {
    const glyph::test::TempDir temp("start");
    const fs::path dir = temp.path();
    const auto start = std::chrono::steady_clock::now();
    const glyph::test::ProgramResult r = glyph::test::runProgram(
        dir, GLYPH_EXE, {"--until", "0", "--data-dir", (dir / "data").string()},
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa AUDIODEV=glyph-no-such-device DISPLAY=");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 0) << r.err;
    // Generous: the suite runs under sanitizers on a busy machine; a hang would take 60 s.
    EXPECT_LT(seconds, 20.0);
    std::istringstream lines(r.err);
    int sound = 0, other = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[warning] no sound device", 0) == 0) {
            ++sound;
        } else if (line.rfind("[info]", 0) != 0) {
            ADD_FAILURE() << "unexpected line: " << line;
            ++other;
        }
    }
    EXPECT_EQ(sound, 1) << r.err;
    EXPECT_EQ(other, 0);
}

// A returning player's start reads its first frame from the data folder: it loads
// neither SDL_image nor SDL_ttf (nor what they bring), which the game does not link; the
// first start, which draws that frame, loads both.
TEST(StartExit, AReturningStartLoadsNeitherDrawingLibrary) {
    const glyph::test::TempDir temp("return");
    const fs::path dir = temp.path();
    const auto start = [&] {
        // The dynamic loader names every object it maps.
        return glyph::test::runProgram(dir, GLYPH_EXE,
                                       {"--until", "0", "--data-dir", (dir / "data").string()},
                                       "LD_DEBUG=files SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa "
                                       "AUDIODEV=glyph-no-such-device DISPLAY=");
    };
    const auto loads = [](const glyph::test::ProgramResult& r, const char* library) {
        return r.err.find(std::string("file=") + library) != std::string::npos;
    };
    const glyph::test::ProgramResult first = start();
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(loads(first, "libSDL2_image-2.0.so.0"));
    EXPECT_TRUE(loads(first, "libSDL2_ttf-2.0.so.0"));
    ASSERT_TRUE(fs::is_directory(dir / "data" / "rasters"));
    EXPECT_FALSE(fs::is_empty(dir / "data" / "rasters"));
    const glyph::test::ProgramResult again = start();
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(loads(again, "libSDL2-2.0.so.0")) << "the loader's lines are read";
    for (const char* library : {"libSDL2_image", "libSDL2_ttf", "libfreetype", "libharfbuzz"}) {
        EXPECT_FALSE(loads(again, library)) << library;
    }
}

// SDL_image and SDL_ttf found but not what they should be (here: another library under
// their names): the game runs, its pictures and labels magenta, and says so in one line
// for each library, not one for every picture.
TEST(StartExit, DrawingLibrariesThatCannotBeLoadedAreOneLineEach) {
    const glyph::test::TempDir temp("nolibs");
    const fs::path dir = temp.path();
    fs::create_directories(dir / "lib");
    Dl_info zlib{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::crc32), &zlib), 0);
    for (const char* name : {"libSDL2_image-2.0.so.0", "libSDL2_ttf-2.0.so.0"}) {
        fs::create_symlink(fs::canonical(zlib.dli_fname), dir / "lib" / name);
    }
    const glyph::test::ProgramResult r = glyph::test::runProgram(
        dir, GLYPH_EXE, {"--until", "0", "--data-dir", (dir / "data").string()},
        "LD_LIBRARY_PATH=" + (dir / "lib").string() +
            " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa AUDIODEV=glyph-no-such-device DISPLAY=");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> errors;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[error]", 0) == 0) {
            errors.push_back(line);
        }
    }
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "[error] pictures cannot be drawn: SDL_image cannot be loaded "
                          "(libSDL2_image-2.0.so.0 has no IMG_LoadSVG_RW); they show as "
                          "magenta squares",
                          "[error] text cannot be drawn: SDL_ttf cannot be loaded "
                          "(libSDL2_ttf-2.0.so.0 has no TTF_WasInit); labels show as magenta "
                          "boxes"}));
}

} // namespace
