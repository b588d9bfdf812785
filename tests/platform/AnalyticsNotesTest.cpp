// analytics.jsonl, the analytics notes in the data folder: whatever sits under its name the
// game goes on at once (a FIFO must not stop it, a link must not be written through), a
// full disk leaves no half line, and the notes stay within their bound however long the
// game is played.
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Time.h"
#include "platform/services/LocalAnalytics.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using glyph::AnalyticsParameter;
using glyph::LocalAnalytics;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class AnalyticsNotes : public ::testing::Test {
protected:
    void SetUp() override { log_.setSink(nullptr); }

    fs::path notes() const { return dir_ / LocalAnalytics::kEventsFileName; }
    fs::path oldNotes() const { return dir_ / LocalAnalytics::kOldEventsFileName; }

    std::unique_ptr<LocalAnalytics>
    platform(std::size_t bound = LocalAnalytics::kMaxEventsFileBytes) {
        LocalAnalytics::Config config{dir_.string(), false, LocalAnalytics::Completion::NextFrame};
        config.eventsFileBytes = bound;
        return std::make_unique<LocalAnalytics>(config, clock_, log_,
                                                std::make_shared<glyph::MainThreadDispatcher>());
    }
    static void level(LocalAnalytics& a, int n, const char* name = "level_start") {
        const AnalyticsParameter p{"level", std::to_string(n)};
        a.logEvent(name, std::span(&p, 1));
    }
    // Every line of `file`, each of which must be one whole event.
    static std::vector<int> levels(const fs::path& file) {
        std::vector<int> out;
        const std::string text = slurp(file);
        EXPECT_TRUE(text.empty() || text.back() == '\n') << "a cut line at the end";
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << "not one event: " << line;
            if (!j.is_discarded()) {
                out.push_back(std::stoi(j["params"]["level"].get<std::string>()));
            }
        }
        return out;
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& line : log_.lines()) {
            if (line.level == glyph::LogLevel::Error) {
                out.push_back(line.text);
            }
        }
        return out;
    }

    glyph::test::TempDir temp_{"notes"};
    fs::path dir_ = temp_.path();
    glyph::Time clock_;
    glyph::Log log_;
};

TEST_F(AnalyticsNotes, WhatIsNoRegularFileIsOneLineAndNeverWaitedOn) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& notes, const fs::path& dir)> make;
    };
    const Case cases[] = {
        {"a FIFO nobody reads",
         [](const fs::path& p, const fs::path&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }},
        {"a link to a file",
         [](const fs::path& p, const fs::path& d) {
             std::ofstream(d / "target") << "";
             fs::create_symlink(d / "target", p);
         }},
        {"a link to nowhere",
         [](const fs::path& p, const fs::path& d) { fs::create_symlink(d / "target", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(notes());
        fs::remove_all(dir_ / "target");
        log_.clear();
        c.make(notes(), dir_);
        auto analytics = platform();
        // An event stuck on a FIFO is let go by opening its other end.
        auto done = std::async(std::launch::async, [&] {
            level(*analytics, 1);
            level(*analytics, 2);
        });
        if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the event waited on the file";
            const int fd = ::open(notes().c_str(), O_RDONLY | O_NONBLOCK);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (fd >= 0) {
                ::close(fd);
            }
        }
        done.get();
        EXPECT_EQ(errors(), std::vector<std::string>{"analytics: cannot write " + notes().string() +
                                                     ": it is not a regular file"});
        EXPECT_EQ(analytics->recordedEvents()->size(), 2u) << "the game goes on";
        EXPECT_FALSE(fs::exists(dir_ / "target") && !slurp(dir_ / "target").empty())
            << "written through the link";
        EXPECT_FALSE(fs::exists(dir_ / "target") && !fs::is_symlink(notes()));
    }
}

// A FIFO that someone does read is no more a place for the notes than one nobody reads.
TEST_F(AnalyticsNotes, AFifoWithAReaderIsNotWritten) {
    ASSERT_EQ(::mkfifo(notes().c_str(), 0600), 0);
    const int reader = ::open(notes().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto analytics = platform();
    level(*analytics, 1);
    char byte = 0;
    EXPECT_EQ(::read(reader, &byte, 1), 0) << "the event went into the FIFO";
    ::close(reader);
    EXPECT_EQ(errors().size(), 1u);
}

// A full disk takes part of a line: it is cut back off, so what the file holds stays one
// whole event a line and the next event, once there is room, has a line of its own.
TEST_F(AnalyticsNotes, AFullDiskLeavesNoHalfLine) {
    auto analytics = platform();
    level(*analytics, 1);
    const auto before = fs::file_size(notes());
    // The file may grow by ten bytes more: the next line goes in part way, as on a disk
    // that fills up in the middle of it.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = before + 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    level(*analytics, 2);
    level(*analytics, 3);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(fs::file_size(notes()), before);
    level(*analytics, 4);
    EXPECT_EQ(levels(notes()), (std::vector<int>{1, 4}));
    ASSERT_EQ(errors().size(), 1u) << "one line a run, not one an event";
    EXPECT_EQ(errors()[0].rfind("analytics: cannot write " + notes().string() + ": ", 0), 0u);
    EXPECT_EQ(analytics->recordedEvents()->size(), 4u);
}

// A line cut short by an earlier version (or a crash) is not glued onto.
TEST_F(AnalyticsNotes, ACutLineFromBeforeIsDropped) {
    std::ofstream(notes(), std::ios::binary)
        << R"({"t":1,"name":"level_start","params":{"level":"7"}})"
           "\n"
        << R"({"t":2,"name":"level_win","par)";
    auto analytics = platform();
    level(*analytics, 8);
    EXPECT_EQ(levels(notes()), (std::vector<int>{7, 8}));
}

// Played on and on, the notes keep the newest events within two files of the bound each,
// every line whole; a file already past the bound (an earlier version kept everything) is
// not kept as the old one.
TEST_F(AnalyticsNotes, TheNotesStayWithinTheirBound) {
    constexpr std::size_t kBound = 2048;
    {
        std::ofstream big(notes(), std::ios::binary);
        for (int i = 0; i < 2000; ++i) {
            big << R"({"t":1,"name":"level_start","params":{"level":"0"}})"
                   "\n";
        }
    }
    auto analytics = platform(kBound);
    int last = 0;
    for (int i = 1; i <= 500; ++i) {
        level(*analytics, i);
        last = i;
        ASSERT_LE(fs::file_size(notes()), kBound) << i;
        if (fs::exists(oldNotes())) {
            ASSERT_LE(fs::file_size(oldNotes()), kBound) << i;
        }
    }
    const std::vector<int> old = levels(oldNotes());
    const std::vector<int> now = levels(notes());
    ASSERT_FALSE(old.empty());
    ASSERT_FALSE(now.empty());
    EXPECT_EQ(now.back(), last);
    EXPECT_EQ(old.back() + 1, now.front()) << "the two files follow on";
    EXPECT_GT(old.front(), 0) << "the unbounded file of before was let go";
    EXPECT_TRUE(errors().empty());
}

TEST_F(AnalyticsNotes, TheDefaultBoundHoldsAnUnboundedFileOfBefore) {
    std::ofstream(notes(), std::ios::binary) << std::string(3 * 1024 * 1024, ' ') << "\n";
    auto analytics = platform();
    level(*analytics, 1);
    EXPECT_EQ(levels(notes()), std::vector<int>{1});
    const std::uintmax_t old = fs::exists(oldNotes()) ? fs::file_size(oldNotes()) : 0;
    EXPECT_LE(fs::file_size(notes()) + old, 2 * LocalAnalytics::kMaxEventsFileBytes);
}

// The events kept for the dump are the newest ones, with a count of those let go.
TEST_F(AnalyticsNotes, TheEventsKeptForTheDumpAreTheNewest) {
    auto analytics = platform();
    const int n = static_cast<int>(LocalAnalytics::kKeptEvents) + 10;
    for (int i = 0; i < n; ++i) {
        level(*analytics, i);
    }
    const auto& kept = *analytics->recordedEvents();
    ASSERT_EQ(kept.size(), LocalAnalytics::kKeptEvents);
    EXPECT_EQ(kept.dropped(), 10u);
    EXPECT_EQ(kept.front().params[0].value, "10");
    EXPECT_EQ(kept.back().params[0].value, std::to_string(n - 1));
}

} // namespace
