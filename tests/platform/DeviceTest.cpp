/*
 * Checks the headless device: seeded random numbers, local date arithmetic, a wall clock with a
 * settable start, and the screen, link and quit calls. The device reads its time from a World, so
 * the clock test moves it by running frames. Random tests use fixed seeds, which makes their
 * results repeatable.
 */
#include "Version.h"
#include "platform/core/World.h"
#include "platform/services/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using namespace glyph;

namespace {

// Takes n numbers in order from one device, advancing its sequence, so whole runs can be compared.
std::vector<int> draws(Device& d, int first, int second, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(d.randomInt(first, second));
    }
    return out;
}

} // namespace

TEST(DeviceRandom, SameSeedSameNumbers) {
    World world;
    HeadlessDevice a(world.time()), b(world.time());
    a.seedRandom(42);
    b.seedRandom(42);
    const auto first = draws(a, 0, 1000, 50);
    EXPECT_EQ(first, draws(b, 0, 1000, 50));
    // Both devices have made 50 draws since seeding, so they stand at the same point and the next
    // float must agree too.
    EXPECT_FLOAT_EQ(a.randomFloat01(), b.randomFloat01());

    a.seedRandom(42); // reseeding restarts the sequence
    EXPECT_EQ(draws(a, 0, 1000, 50), first);
    b.seedRandom(43);
    EXPECT_NE(draws(b, 0, 1000, 50), first);
}

TEST(DeviceRandom, WholeNumbersStayInTheirRange) {
    World world;
    HeadlessDevice d(world.time());
    d.seedRandom(7);
    const struct {
        // The first bound is included and the second is not, whichever is larger: {-50, -75}
        // yields -74 to -50. Equal bounds yield that one value.
        int first, second, lo, hi; // expected values lo..hi, all of them when small
    } cases[] = {
        {0, 3, 0, 2}, {-20, 20, -20, 19}, {-50, -75, -74, -50}, // bounds in either order
        {5, 5, 5, 5}, {0, 1, 0, 0},       {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << ", " << c.second);
        std::set<int> seen;
        // The widest range that must be seen in full has 40 values, so 2000 draws give about 50
        // for each.
        for (int v : draws(d, c.first, c.second, 2000)) {
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        // Widened first, because INT_MAX - 1 minus INT_MIN overflows an int.
        if (static_cast<long long>(c.hi) - c.lo < 100) {
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo + 1));
        }
    }
    for (int i = 0; i < 10000; ++i) {
        const float f = d.randomFloat01();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

TEST(LocalDateTimeTest, CalendarArithmetic) {
    const struct {
        LocalDateTime from;
        int days;
        LocalDateTime to;
    } cases[] = {
        {{2026, 12, 31, 20, 0, 0}, 1, {2027, 1, 1, 20, 0, 0}},
        {{2028, 2, 28, 8, 0, 0}, 1, {2028, 2, 29, 8, 0, 0}}, // leap year
        {{2100, 2, 28, 8, 0, 0}, 1, {2100, 3, 1, 8, 0, 0}},  // century, no leap day
        {{2000, 2, 28, 8, 0, 0}, 1, {2000, 2, 29, 8, 0, 0}}, // every 400 years, leap
        {{2026, 3, 30, 23, 59, 59}, 9, {2026, 4, 8, 23, 59, 59}},
        {{1969, 12, 31, 0, 0, 0}, 1, {1970, 1, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toString());
        EXPECT_EQ(c.from.plusDays(c.days), c.to);
        // Going back by the same number of days must undo the step, across month, year and leap
        // day borders as well.
        EXPECT_EQ(c.to.plusDays(-c.days), c.from);
    }
    EXPECT_EQ((LocalDateTime{2026, 12, 23, 1, 2, 3}.dayOfWeek()), 3); // a Wednesday
    // Four days before 1970 began, where a day count from that date is negative and a plain
    // remainder would be too.
    EXPECT_EQ((LocalDateTime{1969, 12, 28}.dayOfWeek()), 0);          // a Sunday
    EXPECT_EQ((LocalDateTime{2026, 12, 23, 15, 4, 5}.atTime(20, 0, 0).toString()),
              "2026-12-23 20:00:00");
}

TEST(HeadlessDeviceTest, ClockRunsWithRealTimeFromTheSetStart) {
    World world;
    HeadlessDevice d(world.time());
    d.setStartDateTime({2026, 12, 31, 23, 59, 58});
    EXPECT_EQ(d.localNow(), (LocalDateTime{2026, 12, 31, 23, 59, 58}));
    world.time().timeScale = 0; // the wall clock does not stop with the game
    // 150 frames make 2.5 seconds, so 23:59:58 becomes half a second past midnight. The fraction
    // is dropped, and the half second of margin absorbs rounding in the sum of frames.
    for (int i = 0; i < 150; ++i) {
        world.frame(1.0 / 60.0);
    }
    EXPECT_EQ(d.localNow(), (LocalDateTime{2027, 1, 1, 0, 0, 0}));
}

TEST(HeadlessDeviceTest, ScreenVersionUrlsAndQuit) {
    World world;
    HeadlessDevice d(world.time());
    d.setScreenSize(1080, 2400);
    // Width over height: 1080 / 2400 = 0.45. An aspect set explicitly then takes its place.
    EXPECT_FLOAT_EQ(d.cameraAspect(), 0.45f);
    d.setCameraAspect(0.5f);
    EXPECT_FLOAT_EQ(d.cameraAspect(), 0.5f);
    EXPECT_EQ(d.appVersion(), kAppVersion);

    d.openUrl("https://example.com/privacy");
    EXPECT_EQ(d.openedUrls(), std::vector<std::string>{"https://example.com/privacy"});

    EXPECT_FALSE(d.quitRequested());
    // The device records the request itself; this handler is what carries it on to the world.
    d.setQuitHandler([&world] { world.quit(); });
    d.requestQuit();
    EXPECT_TRUE(d.quitRequested());
    EXPECT_TRUE(world.quitRequested());
}
