#pragma once
// A new, empty folder of its own under the system's temporary folder, removed again when it
// goes out of scope. Its name carries a label, so a folder left by a crashed run says which
// test made it; mkdtemp makes it unique, so parallel tests and runs never share one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace glyph::test {

class TempDir {
public:
    explicit TempDir(std::string_view label = "test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("glyph_" + std::string(label) + "_XXXXXX"))
                .string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
            return;
        }
        path_ = pattern;
    }
    ~TempDir() {
        if (keepOnFailure_ && ::testing::Test::HasFailure()) {
            std::fprintf(stderr, "kept for a look: %s\n", path_.c_str());
            return;
        }
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Leaves the folder in place when the running test has failed, for the logs it holds.
    void keepIfTheTestFails() { keepOnFailure_ = true; }

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
    bool keepOnFailure_ = false;
};

} // namespace glyph::test
