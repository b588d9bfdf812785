// Every file the game reads from its data folder, replaced by each form a damaged, swapped
// or hostile folder can hold in its place, with the real binary in the window (no display
// needed) and headless: the game goes on, or refuses with its one line and status 1, and
// never crashes, hangs, reads without bound, writes through a link, deletes outside the
// folder or loses the player's record.

#include "player/UserData.h"
#include "support/Program.h"
#include "support/SavedRecord.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Form { Folder, Fifo, LinkOut, LinkNowhere, LinkDevZero, Huge, Junk, Empty };

const char* formName(Form form) {
    switch (form) {
    case Form::Folder:
        return "Folder";
    case Form::Fifo:
        return "Fifo";
    case Form::LinkOut:
        return "LinkOut";
    case Form::LinkNowhere:
        return "LinkNowhere";
    case Form::LinkDevZero:
        return "LinkDevZero";
    case Form::Huge:
        return "Huge";
    case Form::Junk:
        return "Junk";
    case Form::Empty:
        return "Empty";
    }
    return "?";
}

// A file of the data folder, as a path inside it. "rasters/*.raster" stands for one of the
// rasters a first window run keeps there.
struct DataFile {
    const char* path;
    const char* id;   // for the test's name
    bool windowOnly;  // only the window reads it
    bool isStore;     // replacing it is losing the record already
    bool lockRefuses; // any form but a regular file is the second-copy refusal
};

constexpr const char* kAnyRaster = "rasters/*.raster";

const DataFile kFiles[] = {
    {"glyphmill.db", "Store", false, true, false},
    {"glyphmill.lock", "Lock", false, false, true},
    {"rasters", "RasterFolder", true, false, false},
    {kAnyRaster, "Raster", true, false, false},
    {"rasters/pictures.drawer", "PicturesStamp", true, false, false},
    {"rasters/texts.drawer", "TextsStamp", true, false, false},
    {"glyphmill.db-journal", "StoreJournal", false, false, false},
    {"glyphmill.db.new", "NewStore", false, false, false},
    {"analytics.jsonl", "AnalyticsNotes", false, false, false},
    {"analytics.old.jsonl", "OldAnalyticsNotes", false, false, false},
    {"remote-config.json", "RemoteConfig", false, false, false},
};

const Form kForms[] = {Form::Folder,      Form::Fifo, Form::LinkOut, Form::LinkNowhere,
                       Form::LinkDevZero, Form::Huge, Form::Junk,    Form::Empty};

struct Case {
    DataFile file;
    Form form;
    bool headless;
};

// Failures name the case, not the bytes of the parameter.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.file.path << " as " << formName(c.form) << (c.headless ? ", headless" : ", window");
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.file.id) + "_" + formName(info.param.form) + "_" +
           (info.param.headless ? "Headless" : "Window");
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const DataFile& file : kFiles) {
        for (Form form : kForms) {
            if (std::string(file.path) == "rasters" && form == Form::Folder) {
                continue; // what it always is
            }
            cases.push_back({file, form, false});
            if (!file.windowOnly) {
                cases.push_back({file, form, true});
            }
        }
    }
    return cases;
}

const char* const kWindowEnv =
    "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DISPLAY= ASAN_OPTIONS=detect_leaks=0";
const std::string kCanaryText = "a file of somebody else's\n";

class DataFolderInput : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        data = dir / "data";
        outside = dir / "outside";
        fs::create_directories(outside);
        glyph::test::spit(outside / "canary.txt", kCanaryText);
        fs::create_directories(outside / "folder");
        glyph::test::spit(outside / "folder" / "0000000000000000.raster", kCanaryText);
        glyph::test::spit(outside / "folder" / "pictures.drawer", kCanaryText);
        ASSERT_TRUE(glyph::test::writeSavedRecord(data, {0, 1, 2}, 3));
    }
    glyph::test::ProgramResult runWindow() {
        return glyph::test::runProgram(dir, GLYPH_EXE,
                                       {"--until", "2", "--data-dir", data.string()}, kWindowEnv);
    }
    // Turns the music off in a level's settings and quits, which saves the record.
    glyph::test::ProgramResult runHeadless() {
        glyph::test::spit(dir / "play.txt", "2 tap name:BtnSetting\n"
                                            "3 tap name:BtnMusic\n"
                                            "4 tap name:BtnClose\n"
                                            "4.5 quit\n");
        return glyph::test::runProgram(
            dir, GLYPH_EXE,
            {"--headless", "--level", "5", "--data-dir", data.string(), "--script", "play.txt"});
    }

    // The path the case replaces; empty when there is no such file to replace.
    fs::path target(const DataFile& file) {
        if (std::string(file.path) != kAnyRaster) {
            return data / file.path;
        }
        std::vector<fs::path> rasters;
        for (const auto& entry : fs::directory_iterator(data / "rasters")) {
            if (entry.path().extension() == ".raster") {
                rasters.push_back(entry.path());
            }
        }
        std::sort(rasters.begin(), rasters.end());
        return rasters.empty() ? fs::path() : rasters.front();
    }

    void replace(const fs::path& path, Form form, bool isFolder) {
        std::error_code ec;
        fs::remove_all(path, ec);
        fs::create_directories(path.parent_path());
        switch (form) {
        case Form::Folder:
            fs::create_directories(path / "inside");
            break;
        case Form::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
        case Form::LinkOut:
            fs::create_symlink(isFolder ? outside / "folder" : outside / "canary.txt", path);
            break;
        case Form::LinkNowhere:
            fs::create_symlink(outside / "nothing-here", path);
            break;
        case Form::LinkDevZero:
            fs::create_symlink("/dev/zero", path);
            break;
        case Form::Huge: {
            // Sparse: 3 GB that take no disk, unless somebody reads or copies them.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, off_t{3} << 30), 0);
            ::close(fd);
            break;
        }
        case Form::Junk: {
            std::string junk;
            unsigned x = 12345;
            for (int i = 0; i < 4096; ++i) {
                x = x * 1103515245u + 12345u;
                junk += static_cast<char>(x >> 16);
            }
            glyph::test::spit(path, junk);
            break;
        }
        case Form::Empty:
            glyph::test::spit(path, "");
            break;
        }
    }

    glyph::test::TempDir temp{"input_" + caseName({GetParam(), 0})};
    fs::path dir = temp.path();
    fs::path data, outside;
};

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& start) {
    std::vector<std::string> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(start, 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

TEST_P(DataFolderInput, TheGameGoesOnOrRefusesWithOneLine) {
    const Case& c = GetParam();
    if (c.file.windowOnly) {
        // The rasters and their stamps are what a first window start keeps.
        const glyph::test::ProgramResult first = runWindow();
        ASSERT_EQ(first.status, 0) << first.err;
    }
    const fs::path path = target(c.file);
    ASSERT_FALSE(path.empty()) << "the first start kept no raster";
    replace(path, c.form, std::string(c.file.path) == "rasters");

    const glyph::test::ProgramResult r = c.headless ? runHeadless() : runWindow();

    EXPECT_NE(r.status, 124) << "it hung: " << r.err;
    EXPECT_NE(r.status, 137) << "it hung and would not stop: " << r.err;
    for (const char* fault :
         {"AddressSanitizer", "runtime error:", "terminate called", "Aborted"}) {
        EXPECT_EQ(r.err.find(fault), std::string::npos) << fault << "\n" << r.err;
    }
    const bool regular = c.form == Form::Huge || c.form == Form::Junk || c.form == Form::Empty;
    if (c.file.lockRefuses && !regular) {
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(linesStartingWith(r.err, "glyphmill: ").size(), 1u) << r.err;
    } else {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_LE(linesStartingWith(r.err, "[error]").size(), 1u) << r.err;
    }

    // Nothing outside the folder was written, made or deleted.
    EXPECT_EQ(glyph::test::slurp(outside / "canary.txt"), kCanaryText);
    EXPECT_EQ(glyph::test::slurp(outside / "folder" / "0000000000000000.raster"), kCanaryText);
    EXPECT_EQ(glyph::test::slurp(outside / "folder" / "pictures.drawer"), kCanaryText);
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "nothing-here")));
    std::size_t outsideFiles = 0;
    for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(outside)) {
        ++outsideFiles;
    }
    EXPECT_EQ(outsideFiles, 4u) << "canary.txt, folder and its two files";

    // The record is whole, and when the run saved (headless turned the music off) it took.
    if (!c.file.isStore) {
        glyph::UserData record;
        ASSERT_EQ(glyph::readUserData(glyph::test::readSavedRecord(data), record), "");
        for (int level : {0, 1, 2}) {
            EXPECT_TRUE(record.isLevelDone(level)) << level;
        }
        EXPECT_FALSE(record.isFirstPlay);
        if (c.headless && r.status == 0) {
            EXPECT_FALSE(record.IsMusic) << "the settings change was not saved";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFileEveryForm, DataFolderInput, ::testing::ValuesIn(allCases()),
                         caseName);

} // namespace
