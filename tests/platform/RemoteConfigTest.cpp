// remote-config.json is read on the frame that fetches: whatever sits under that name, the
// fetch comes back at once with one error line and nothing fetched, or with the values. Its
// text reads as values exactly when it is a JSON object, numbers too large for JSON's
// reader included.
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Time.h"
#include "platform/services/LocalAnalytics.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using glyph::LocalAnalytics;

namespace {

class RemoteConfigFile : public ::testing::Test {
protected:
    void SetUp() override { log_.setSink(nullptr); }

    fs::path file() const { return dir_ / LocalAnalytics::kRemoteConfigFileName; }

    // Fetches and activates; false when the fetch did not come back within seconds. A fetch
    // stuck on a FIFO is let go by opening its other end, so the test ends either way.
    bool fetch(bool& activated) {
        LocalAnalytics analytics({dir_.string(), false, LocalAnalytics::Completion::NextFrame},
                                 clock_, log_, std::make_shared<glyph::MainThreadDispatcher>());
        auto done = std::async(std::launch::async, [&] { analytics.fetch({}, nullptr); });
        const bool inTime = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!inTime) {
            const int fd = ::open(file().c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
            }
        }
        EXPECT_NO_THROW(done.get()); // std::bad_alloc, after reading /dev/zero into memory
        analytics.activate([&](bool a) { activated = a; });
        value_ = analytics.getLong("map_base_scale");
        return inTime;
    }

    int errorLines() const {
        int n = 0;
        for (const auto& line : log_.lines()) {
            n += line.level == glyph::LogLevel::Error ? 1 : 0;
        }
        return n;
    }

    glyph::test::TempDir temp_{"remote_config"};
    fs::path dir_ = temp_.path();
    glyph::Time clock_;
    glyph::Log log_;
    std::optional<std::int64_t> value_;
};

TEST_F(RemoteConfigFile, WhatIsNoRegularFileIsOneLineAndNothingFetched) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "it is not a regular file"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); },
         "it is not a regular file"},
        {"an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "it is not a regular file"},
        {"a link to a regular file",
         [](const fs::path& p) {
             std::ofstream(p.parent_path() / "elsewhere.json") << "{\"map_base_scale\": 250}";
             fs::create_symlink(p.parent_path() / "elsewhere.json", p);
         },
         "it is not a regular file"},
        {"a link to nothing",
         [](const fs::path& p) { fs::create_symlink(p.parent_path() / "nothing.json", p); },
         "it is not a regular file"},
        {"a sparse 3 GB file",
         [](const fs::path& p) {
             std::ofstream(p) << "{}";
             fs::resize_file(p, 3ull << 30);
         },
         "it is larger than 1 MiB"},
        {"a file over the bound",
         [](const fs::path& p) {
             std::ofstream out(p, std::ios::binary);
             out << "{\"map_base_scale\": 250}";
             out << std::string(LocalAnalytics::kMaxRemoteConfigBytes, ' ');
         },
         "it is larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file());
        log_.clear();
        c.make(file());
        bool activated = true;
        EXPECT_TRUE(fetch(activated)) << "the fetch waited on the file";
        EXPECT_FALSE(activated);
        EXPECT_EQ(value_, 0);
        ASSERT_EQ(errorLines(), 1);
        EXPECT_EQ(log_.lines().back().text,
                  "analytics: cannot read " + file().string() + ": " + c.why);
    }
}

TEST_F(RemoteConfigFile, AFileAtTheBoundIsRead) {
    {
        std::ofstream out(file(), std::ios::binary);
        const std::string values = "{\"map_base_scale\": 250}";
        out << values << std::string(LocalAnalytics::kMaxRemoteConfigBytes - values.size(), ' ');
    }
    bool activated = false;
    EXPECT_TRUE(fetch(activated));
    EXPECT_TRUE(activated);
    EXPECT_EQ(value_, 250);
    EXPECT_EQ(errorLines(), 0);
}

// The whole file must be one JSON text: what follows it, after a NUL byte too, makes it
// none. The reader would otherwise stop at the NUL and take the object before it.
TEST_F(RemoteConfigFile, AnythingAfterTheObjectIsRefusedWhole) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string text;
        std::string why;
    };
    const std::string values = R"({"map_base_scale": 250})";
    const Case cases[] = {
        {"a NUL and junk", values + "\0junk"s, "a NUL byte at offset 23"},
        {"a NUL alone", values + "\0"s, "a NUL byte at offset 23"},
        {"a NUL inside a string", R"({"map_base_scale": 250, "x": "a)" + "\0"s + R"(b"})",
         "a NUL byte at offset 31"},
        {"junk", values + " junk", "cannot be parsed"},
        {"a second object", values + R"({"map_base_scale": 300})", "cannot be parsed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << c.text;
        bool activated = true;
        EXPECT_TRUE(fetch(activated));
        EXPECT_FALSE(activated);
        EXPECT_EQ(value_, 0) << "nothing fetched, no default set here";
        ASSERT_EQ(errorLines(), 1);
        EXPECT_EQ(log_.lines().back().text,
                  "analytics: " + file().string() + " is not valid JSON: " + c.why);
    }
    // Trailing white space is still one JSON text.
    log_.clear();
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << values << " \n\t\r\n";
    bool activated = false;
    EXPECT_TRUE(fetch(activated));
    EXPECT_TRUE(activated);
    EXPECT_EQ(value_, 250);
}

TEST(RemoteConfigText, OnlyJsonNumbersAreTamed) {
    using Values = LocalAnalytics::Values;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* text;
        std::optional<Values> values; // none: refused
    };
    const Case cases[] = {
        {R"({"a": 99999999999999999999})", Values{{"a", kMax}}},
        {R"({"a": -99999999999999999999})", Values{{"a", kMin}}},
        {R"({"a": 1e400, "b": -1.5E+400, "c": 0})", Values{{"a", {}}, {"b", {}}, {"c", 0}}},
        // No JSON numbers, however large: refused as the JSON reader refuses them.
        {R"({"a": 099999999999999999999})", std::nullopt},
        {R"({"a": -099999999999999999999})", std::nullopt},
        {R"({"":09e400})", std::nullopt},
        {R"({"a": 1.e400})", std::nullopt},
        {R"({"a": 1e400.})", std::nullopt},
        {R"({"a": 1e+-400})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto values = LocalAnalytics::parseRemoteConfig(c.text, error);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(error.empty(), c.values.has_value()) << error;
    }
}

} // namespace
