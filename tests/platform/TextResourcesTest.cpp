/*
 * Runs one set of lookup checks against two implementations of TextResources, one reading real
 * files and one holding text in memory. The fixture's setup fills whichever store the bool
 * parameter picks from the same table, then hands it over through the base-class pointer. The
 * tests see only that pointer, so an expectation holds for both stores or fails under the name of
 * the one that differs.
 */
#include "platform/services/FileTextResources.h"
#include "platform/services/MemoryTextResources.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace glyph;
namespace fs = std::filesystem;

namespace {

// The same content served from files and from memory; both must answer alike.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"Config/Dev Config - Curve.csv", "Input,Output\r\n1,2\r\n3,4\r\n"},
    {"Both/table.csv", "csv"},
    {"Both/table.txt", "txt"},
    {"Both/table.json", "json"},
    {"Two/notes.txt", "txt\n"},
    {"Two/notes.json", "{}"},
    {"Anim/clips.json", "{\"appear\":{}}"},
    {"LICENSE", "plain"},
};

class TextLookup : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            temp.emplace("text");
            dir = temp->path();
            for (const auto& [path, text] : kFiles) {
                fs::create_directories((dir / "root" / path).parent_path());
                // Binary mode keeps "\r\n" and "\n" byte for byte on every platform. The temporary
                // stream closes at the end of the statement, so the text is on disk before a
                // lookup reads it.
                std::ofstream(dir / "root" / path, std::ios::binary) << text;
            }
            // Outside the root: an escaping path would find it.
            std::ofstream(dir / "secret.txt") << "secret";
            // A directory whose name matches "Folder" plus ".csv", so a check for mere existence
            // would wrongly accept it.
            fs::create_directories(dir / "root" / "Folder.csv");
            texts = std::make_unique<FileTextResources>(dir / "root");
        } else {
            auto mem = std::make_unique<MemoryTextResources>();
            for (const auto& [path, text] : kFiles) {
                mem->add(path, text);
            }
            texts = std::move(mem);
        }
    }

    // Engaged only in the file run. Members are destroyed in reverse order, so texts goes before
    // the directory it reads.
    std::optional<glyph::test::TempDir> temp;
    fs::path dir;
    std::unique_ptr<TextResources> texts;
};

} // namespace

TEST_P(TextLookup, FindsByPathWithoutExtensionInOrder) {
    // nullopt means the lookup must find nothing, which differs from finding an empty text.
    const struct {
        const char* path;
        std::optional<std::string> text;
    } cases[] = {
        {"Config/Dev Config - Curve", "Input,Output\r\n1,2\r\n3,4\r\n"}, // CR LF as is
        {"Both/table", "csv"},                                           // .csv before .txt
        {"Two/notes", "txt\n"},                                          // .txt before .json
        {"Anim/clips", "{\"appear\":{}}"},
        {"Anim/clips.json", "{\"appear\":{}}"}, // the exact name
        {"LICENSE", "plain"},
        {"Config/Dev Config - Missing", std::nullopt},
        {"config/dev config - curve", std::nullopt}, // names are case-sensitive
        {"Folder", std::nullopt},                    // a directory is no text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(texts->load(c.path), c.text);
    }
}

TEST_P(TextLookup, RefusesPathsThatLeaveTheRoot) {
    // "../secret" plus ".txt" names the real file beside the root, so in the file run a missing
    // check would return "secret" instead of nullopt.
    for (const char* path : {"../secret", "Config/../../secret", "..", "/etc/passwd", "\\secret",
                             "C:secret", "Config/..", "..\\secret", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(texts->load(path), std::nullopt);
    }
    // Dots inside a name are no escape.
    EXPECT_TRUE(TextResources::isSafePath("Config/v1..2"));
    EXPECT_TRUE(TextResources::isSafePath("./Config/Dev Config - Curve"));
}

INSTANTIATE_TEST_SUITE_P(FilesAndMemory, TextLookup, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Files" : "Memory"; });
