// A long session's memory is flat once warm: ten hours' worth of the log lines and analytics
// events a busy session writes (34,108 lines and 11,367 events were seen in 20 hours of
// play) leave the heap where it stood after the first three.
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/Services.h"
#include "services/FirebaseManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator counts its own blocks (its header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fs = std::filesystem;

namespace {

// Bytes of heap in use now.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

constexpr int kLinesAnHour = 34108 / 20;
constexpr int kEventsAnHour = 11367 / 20;

TEST(LongSession, MemoryIsFlatAfterWarmUp) {
    const glyph::test::TempDir temp("long");
    const fs::path dir = temp.path();
    std::size_t warm = 0;
    std::size_t end = 0;
    {
        auto world = std::make_unique<glyph::World>();
        world->log().setSink(nullptr);
        glyph::LocalAnalytics analytics(
            {dir.string(), false, glyph::LocalAnalytics::Completion::NextFrame}, world->time(),
            world->log(), world->sharedDispatcher());
        world->services().analytics = &analytics;
        auto* manager =
            world->createNode("FirebaseManager")->addComponent<glyph::FirebaseManager>();
        for (int i = 0; i < 10; ++i) {
            world->frame(1.0 / 60);
        }
        ASSERT_TRUE(manager->isFirebaseReady());

        const std::string texts[] = {"Sound: Ding not found!", "ads: interstitial loaded",
                                     "analytics: level", "screenshot shots/frame"};
        int level = 0;
        const auto playAnHour = [&] {
            for (int i = 0; i < kLinesAnHour; ++i) {
                world->log().write(glyph::LogLevel::Info,
                                   texts[i % 4] + " " + std::to_string(i * 7919 % 100000));
            }
            for (int i = 0; i < kEventsAnHour; ++i) {
                const std::string n = std::to_string(level++ % 28);
                const std::string_view mess[] = {"level", n};
                manager->LogEvent(i % 2 ? "level_win" : "level_start", mess);
            }
            world->frame(1.0 / 60);
        };
        for (int hour = 0; hour < 3; ++hour) {
            playAnHour();
        }
        warm = heapInUse();
        for (int hour = 3; hour < 10; ++hour) {
            playAnHour();
        }
        end = heapInUse();
        EXPECT_EQ(world->log().lines().size(), glyph::Log::kKeptLines);
        EXPECT_GE(world->log().droppedLines(), 10u * kLinesAnHour - glyph::Log::kKeptLines);
        EXPECT_EQ(analytics.recordedEvents()->size(), glyph::LocalAnalytics::kKeptEvents);
        EXPECT_LE(fs::file_size(dir / glyph::LocalAnalytics::kEventsFileName),
                  glyph::LocalAnalytics::kMaxEventsFileBytes);
        world.reset();
    }
    std::printf("heap after 3 h of play: %zu bytes, after 10 h: %zu bytes (%+lld)\n", warm, end,
                static_cast<long long>(end) - static_cast<long long>(warm));
    // Seven more hours used to take some 3.5 MB; a few kilobytes of the allocator's own
    // bookkeeping is all that may move now.
    EXPECT_LT(static_cast<long long>(end) - static_cast<long long>(warm), 16 * 1024);
}

} // namespace
