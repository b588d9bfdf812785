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

// A long session writes tens of thousands of lines: the newest are kept, the rest only
// counted, and every one still reaches the sink.
TEST(LogTest, KeepsTheNewestLinesAndCountsTheRest) {
    Log log;
    std::size_t echoed = 0;
    log.setSink([&](const LogLine&) { ++echoed; });
    const std::size_t extra = 10;
    for (std::size_t i = 0; i < Log::kKeptLines + extra; ++i) {
        log.write(i % 2 ? LogLevel::Info : LogLevel::Warning, "line " + std::to_string(i));
    }
    EXPECT_EQ(echoed, Log::kKeptLines + extra);
    ASSERT_EQ(log.lines().size(), Log::kKeptLines);
    EXPECT_EQ(log.droppedLines(), extra);
    EXPECT_EQ(log.lines().front().text, "line 10");
    EXPECT_EQ(log.lines()[1].text, "line 11");
    EXPECT_EQ(log.lines().back().text, "line " + std::to_string(Log::kKeptLines + extra - 1));
    std::size_t i = extra;
    for (const LogLine& line : log.lines()) { // oldest first
        ASSERT_EQ(line.text, "line " + std::to_string(i++));
    }
    EXPECT_EQ(log.lines().end() - log.lines().begin(),
              static_cast<std::ptrdiff_t>(Log::kKeptLines));
    log.clear();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(log.droppedLines(), 0u);
}

} // namespace
} // namespace glyph
