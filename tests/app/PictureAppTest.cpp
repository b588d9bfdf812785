// The win banner's picture of the machine, end to end: the real binary wins level 0, the
// banner's "Save picture" is pressed twice within a second, and the pictures are read back
// from the folder XDG names (or the data folder), as the player would find them.
#include "support/Program.h"
#include "support/TempDir.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The picture's size and the card's places (MachinePicture, PictureCard), top-down pixels.
constexpr int kW = 1080, kH = 1350, kBand = 300, kMargin = 60;

struct Pixel {
    int r = 0, g = 0, b = 0;
    bool bright() const { return std::max({r, g, b}) > 200; } // brighter than the grid's lines
    bool gold() const { return r > 230 && g > 170 && g < 230 && b < 140; }
    bool ink() const { return r + g + b < 400; } // the card's navy text, far darker than its paper
};

struct Png {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s{nullptr, SDL_FreeSurface};
    explicit Png(const fs::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            s.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0));
            SDL_FreeSurface(loaded);
        }
    }
    Pixel at(int x, int y) const {
        Uint8 r, g, b;
        SDL_GetRGB(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g,
                   &b);
        return {r, g, b};
    }
    int count(int x0, int y0, int x1, int y1, bool (Pixel::*what)() const) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += (at(x, y).*what)() ? 1 : 0;
            }
        }
        return n;
    }
};

struct SaveRun {
    glyph::test::TempDir temp{"picture_app"};
    fs::path home = temp.path() / "home";
    fs::path data = temp.path() / "data";
    glyph::test::ProgramResult result;
    json won;
    json next;
};

// Level 0 won, the picture saved twice 0.1 s apart, then Next; `userDirs` is the text of
// the player's user-dirs.dirs (none when empty).
std::unique_ptr<SaveRun> winAndSave(const std::string& userDirs,
                                    const std::function<void(SaveRun&)>& prepare = {}) {
    auto run = std::make_unique<SaveRun>();
    const fs::path dir = run->temp.path();
    fs::create_directories(run->home / ".config");
    if (!userDirs.empty()) {
        glyph::test::spit(run->home / ".config" / "user-dirs.dirs", userDirs);
    }
    if (prepare) {
        prepare(*run);
    }
    const glyph::test::ProgramResult play =
        glyph::test::runProgram(dir, GLYPH_PLAYSCRIPT, {GLYPH_SOURCE_DIR "/assets", "0"});
    EXPECT_EQ(play.status, 0) << play.err;
    glyph::test::spit(dir / "play.txt", play.out + "9.5 tap name:BtnPicture\n"
                                                   "9.6 tap name:BtnPicture\n"
                                                   "10 dump won.json\n"
                                                   "10.2 tap name:BtnNext\n"
                                                   "11 dump next.json\n");
    run->result = glyph::test::runProgram(
        dir, GLYPH_EXE,
        {"--headless", "--level", "0", "--data-dir", run->data.string(), "--script", "play.txt",
         "--until", "11.1"},
        "env -u XDG_CONFIG_HOME HOME=" + glyph::test::shellQuote(run->home.string()));
    EXPECT_EQ(run->result.status, 0) << run->result.err;
    run->won = json::parse(glyph::test::slurp(dir / "won.json"), nullptr, false);
    run->next = json::parse(glyph::test::slurp(dir / "next.json"), nullptr, false);
    return run;
}

// FOLDER/glyphmill-level-1-YYYYMMDD-HHMMSS<suffix>.png
bool namedInFolder(const fs::path& file, const fs::path& folder, const std::string& suffix) {
    const std::string name = file.filename().string();
    const std::string lead = "glyphmill-level-1-", tail = suffix + ".png";
    if (file.parent_path() != folder || name.size() != lead.size() + 15 + tail.size() ||
        name.rfind(lead, 0) != 0 || name.substr(lead.size() + 15) != tail) {
        return false;
    }
    for (std::size_t i = 0; i < 15; ++i) {
        const char c = name[lead.size() + i];
        if (i == 8 ? c != '-' : !std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> logLines(const json& dump, const std::string& level,
                                  const std::string& part) {
    std::vector<std::string> out;
    for (const json& line : dump["log"]) {
        const std::string text = line["text"];
        if (line["level"] == level && text.find(part) != std::string::npos) {
            out.push_back(text);
        }
    }
    return out;
}

// Into XDG's pictures folder (made for it), under the level's number and the time, the
// second save of the same second beside the first; each picture is the machine framed
// below the band with the level's number, name and stars.
TEST(PictureApp, SavedPicturesShowTheFramedMachineWithItsNameAndStars) {
    auto run = winAndSave("XDG_PICTURES_DIR=\"$HOME/Shots\"\n");
    ASSERT_TRUE(run->won.is_object());
    const fs::path folder = run->home / "Shots";
    const std::vector<std::string> saved = logLines(run->won, "info", "picture saved to ");
    ASSERT_EQ(saved.size(), 2u) << run->won["log"].dump();
    const std::string first = saved[0].substr(std::string("picture saved to ").size());
    const std::string second = saved[1].substr(std::string("picture saved to ").size());
    EXPECT_TRUE(namedInFolder(first, folder, "")) << first;
    EXPECT_TRUE(namedInFolder(second, folder, "-2")) << second;
    EXPECT_NE(first, second) << "the second save of a second never writes over the first";
    EXPECT_EQ(run->won["win"]["picture"], second);
    EXPECT_EQ(run->won["win"]["download"], false);
    const std::string line = run->won["win"]["pictureLine"];
    EXPECT_EQ(line.rfind("Picture saved to\n", 0), 0u) << line;
    EXPECT_NE(line.find(fs::path(second).filename().string()), std::string::npos) << line;
    EXPECT_TRUE(logLines(run->won, "error", "picture").empty());
    EXPECT_FALSE(fs::exists(run->data / fs::path(second).filename()));

    for (const std::string& file : {first, second}) {
        SCOPED_TRACE(file);
        const Png png(file);
        ASSERT_TRUE(png.s) << IMG_GetError();
        ASSERT_EQ(png.s->w, kW);
        ASSERT_EQ(png.s->h, kH);
        // The name's line and the number's carry the card's ink; three gold stars (the win
        // was at par) stand in a row under them.
        EXPECT_GT(png.count(140, 96, 940, 176, &Pixel::ink), 2000) << "the name";
        EXPECT_GT(png.count(340, 36, 740, 86, &Pixel::ink), 300) << "the number";
        for (const int x : {540 - 124, 540, 540 + 124}) {
            EXPECT_GT(png.count(x - 20, 216, x + 20, 256, &Pixel::gold), 400) << "star at " << x;
        }
        // The machine (buildings, chips, links) fills the room below the band to its
        // margins, top to bottom for this tall machine, and keeps out of them.
        int top = kH, bottom = 0, left = kW, right = 0;
        for (int y = kBand + 10; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const bool brand = x > 700 && y > kH - kMargin; // the game's name in a corner
                if (!brand && png.at(x, y).bright()) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                }
            }
        }
        EXPECT_NEAR(top, kBand + kMargin, 16);
        EXPECT_NEAR(bottom, kH - kMargin, 16);
        EXPECT_GE(left, kMargin);
        EXPECT_LE(right, kW - kMargin);
        EXPECT_LT(right - left, 400) << "one column: a supply under its result";
    }
    EXPECT_EQ(run->next["level"]["current"], 1) << "Next still moves on";
    EXPECT_EQ(run->next["win"]["picture"], nullptr) << "the next level's banner starts clear";
}

// Without XDG's folder the data folder takes them.
TEST(PictureApp, WithoutAPicturesFolderTheDataFolderTakesThem) {
    auto run = winAndSave("");
    const std::string where = run->won["win"]["picture"].get<std::string>();
    EXPECT_EQ(fs::path(where).parent_path(), run->data) << where;
    EXPECT_TRUE(fs::is_regular_file(where));
}

// A folder that cannot be written: one clear line on the banner, one error line in the
// log, nothing written, and the game goes on.
TEST(PictureApp, AFolderThatCannotBeWrittenIsOneLineAndTheGameGoesOn) {
    auto run = winAndSave("XDG_PICTURES_DIR=\"$HOME/blocker/Pictures\"\n",
                          [](SaveRun& r) { glyph::test::spit(r.home / "blocker", "a file"); });
    ASSERT_TRUE(run->won.is_object());
    EXPECT_EQ(run->won["win"]["picture"], nullptr);
    const std::string error = run->won["win"]["pictureError"];
    EXPECT_NE(error.find("blocker/Pictures"), std::string::npos) << error;
    const std::string line = run->won["win"]["pictureLine"];
    EXPECT_EQ(line.rfind("The picture could not be saved:\n", 0), 0u) << line;
    EXPECT_EQ(logLines(run->won, "error", "picture: ").size(), 2u) << "one line a press";
    EXPECT_TRUE(logLines(run->won, "info", "picture saved").empty());
    EXPECT_EQ(run->won["level"]["won"], true);
    EXPECT_EQ(run->next["level"]["current"], 1);
    for (const auto& entry : fs::recursive_directory_iterator(run->temp.path())) {
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
    }
}

} // namespace
