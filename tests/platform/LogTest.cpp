#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace glyph {
namespace {

using namespace std::string_view_literals;

// Outside text (a store's message, a file's bytes) must never split or cut a log line.
TEST(LogTest, EveryLineIsOnePrintableLine) {
    Log log;
    std::vector<std::string> echoed;
    log.setSink([&](const LogLine& line) { echoed.push_back(line.text); });
    log.error("database disk image is malformed\nfile: x\0y\xff"sv);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "database disk image is malformed\\nfile: x\\x00y\\xff");
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(echoed, std::vector<std::string>{log.lines()[0].text});
}

} // namespace
} // namespace glyph
