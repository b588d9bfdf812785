// Where the game looks for its assets: beside the executable in a build tree, under
// <prefix>/share/glyphmill once installed.

#include "app/AssetsDir.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(AssetsDir, BesideTheBinaryFirstThenTheInstalledFolder) {
    const glyph::test::TempDir temp("assets_dir");
    const fs::path root = temp.path();
    struct Case {
        const char* name;
        std::vector<const char*> dirs;  // made under root; "bin" holds the executable
        std::vector<const char*> files; // plain files that are not folders
        const char* expected;           // relative to root
    };
    const Case cases[] = {
        {"build tree", {"bin/assets"}, {}, "bin/assets"},
        {"installed", {"bin", "share/glyphmill"}, {}, "share/glyphmill"},
        {"both: the build tree's wins", {"bin/assets", "share/glyphmill"}, {}, "bin/assets"},
        {"neither: the beside form", {"bin"}, {}, "bin/assets"},
        {"a file named assets is not a folder",
         {"bin", "share/glyphmill"},
         {"bin/assets"},
         "share/glyphmill"},
        {"a file in the installed place", {"bin", "share"}, {"share/glyphmill"}, "bin/assets"},
    };
    for (const Case& c : cases) {
        fs::remove_all(root);
        for (const char* d : c.dirs) {
            fs::create_directories(root / d);
        }
        for (const char* f : c.files) {
            fs::create_directories((root / f).parent_path());
            FILE* out = std::fopen((root / f).c_str(), "w");
            ASSERT_NE(out, nullptr);
            std::fclose(out);
        }
        EXPECT_EQ(glyph::assetsDirFor(root / "bin", "../share/glyphmill"), root / c.expected)
            << c.name;
    }
}

} // namespace
