// Where the player's pictures go (XDG's pictures folder, else the data folder) and how one
// is kept: always a new file, never over another one or through a link.
#include "platform/services/PictureFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace glyph {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

struct UserDirsCase {
    const char* name;
    const char* text;
    std::optional<std::string> want;
};

void PrintTo(const UserDirsCase& c, std::ostream* os) {
    *os << c.name;
}

class XdgPicturesDirTest : public ::testing::TestWithParam<UserDirsCase> {};

TEST_P(XdgPicturesDirTest, ReadsTheLineThatSetsIt) {
    EXPECT_EQ(xdgPicturesDir(GetParam().text, "/home/ann"), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    UserDirs, XdgPicturesDirTest,
    ::testing::Values(
        UserDirsCase{"UnderHome",
                     "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                     "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
                     "/home/ann/Pictures"},
        UserDirsCase{"Absolute", "XDG_PICTURES_DIR=\"/media/photos/\"", "/media/photos"},
        UserDirsCase{"EscapedQuote", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"",
                     "/home/ann/My \"Pics\""},
        UserDirsCase{"LastLineWins",
                     "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n",
                     "/home/ann/New"},
        UserDirsCase{"TurnedOffAsHome", "XDG_PICTURES_DIR=\"$HOME/\"", std::nullopt},
        UserDirsCase{"Relative", "XDG_PICTURES_DIR=\"Pictures\"", std::nullopt},
        UserDirsCase{"Unquoted", "XDG_PICTURES_DIR=$HOME/Pictures", std::nullopt},
        UserDirsCase{"OtherFoldersOnly", "XDG_MUSIC_DIR=\"$HOME/Music\"\n#XDG_PICTURES_DIR=\"/x\"",
                     std::nullopt},
        UserDirsCase{"LaterBrokenLineUnsetsIt",
                     "XDG_PICTURES_DIR=\"$HOME/Pictures\"\nXDG_PICTURES_DIR=\"\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The user-dirs file of XDG_CONFIG_HOME, or of ~/.config when that is unset or relative;
// without one (or without a pictures line) the data folder.
TEST(PicturesFolderTest, XdgFolderElseTheDataFolder) {
    const test::TempDir temp("pictures_folder");
    const fs::path home = temp.path() / "home";
    const fs::path config = temp.path() / "config";
    write(config / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Shots\"\n");
    write(home / ".config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/from/home/config\"\n");
    const std::string data = (temp.path() / "data").string();

    EXPECT_EQ(picturesFolder(config.c_str(), home.c_str(), data), (home / "Shots").string());
    EXPECT_EQ(picturesFolder(nullptr, home.c_str(), data), "/from/home/config");
    EXPECT_EQ(picturesFolder("relative/config", home.c_str(), data), "/from/home/config");
    EXPECT_EQ(picturesFolder((temp.path() / "none").c_str(), home.c_str(), data), data);
    EXPECT_EQ(picturesFolder(nullptr, nullptr, data), data);
    EXPECT_EQ(picturesFolder(nullptr, nullptr, ""), "") << "nowhere at all";
}

// A name that is taken, by a file or by a link (dangling or not), moves on to the next
// name: the file keeps what it had and the link's target is never made.
TEST(KeepNewFileTest, NeverWritesOverAFileOrThroughALink) {
    const test::TempDir temp("keep_new_file");
    const fs::path dir = temp.path() / "Pictures"; // made by the first keep
    const PictureSaved first = keepNewFile(dir.string(), "shot.png", "one");
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.where, (dir / "shot.png").string());

    const PictureSaved second = keepNewFile(dir.string(), "shot.png", "two");
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.where, (dir / "shot-2.png").string());
    EXPECT_EQ(contents(dir / "shot.png"), "one");
    EXPECT_EQ(contents(dir / "shot-2.png"), "two");

    fs::create_symlink(temp.path() / "target.png", dir / "link.png");
    const PictureSaved linked = keepNewFile(dir.string(), "link.png", "three");
    ASSERT_TRUE(linked.ok) << linked.error;
    EXPECT_EQ(linked.where, (dir / "link-2.png").string());
    EXPECT_FALSE(fs::exists(temp.path() / "target.png"));
}

// A folder that cannot be had is one line naming it and the reason; nothing is written.
TEST(KeepNewFileTest, AFolderThatCannotBeMadeSaysWhy) {
    const test::TempDir temp("keep_new_file_bad");
    write(temp.path() / "blocker", "a file, not a folder");
    const std::string under = (temp.path() / "blocker" / "Pictures").string();
    const PictureSaved saved = keepNewFile(under, "shot.png", "png");
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find(under), std::string::npos) << saved.error;
    EXPECT_NE(saved.error.find("Not a directory"), std::string::npos) << saved.error;
    EXPECT_EQ(saved.error.find('\n'), std::string::npos);

    const PictureSaved nowhere = keepNewFile("", "shot.png", "png");
    EXPECT_FALSE(nowhere.ok);
    EXPECT_FALSE(nowhere.error.empty());
}

} // namespace
} // namespace glyph
