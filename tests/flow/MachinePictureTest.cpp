// The picture's framing: any machine as large as fits below the band, within the margins,
// centred there, and a small one no larger than the most the picture gives a map unit.
#include "flow/MachinePicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace glyph {
namespace {

struct FramingCase {
    const char* name;
    Rect box; // map units
    float scale;
};

void PrintTo(const FramingCase& c, std::ostream* os) {
    *os << c.name;
}

class FramingTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(FramingTest, TheMachineFillsTheRoomBelowTheBand) {
    using P = MachinePicture;
    const FramingCase& c = GetParam();
    const Affine m = P::framing(c.box);
    EXPECT_FLOAT_EQ(m.a, c.scale);
    EXPECT_FLOAT_EQ(m.d, c.scale);
    EXPECT_EQ(m.b, 0);
    EXPECT_EQ(m.c, 0);
    const Vec2 lo = m.apply(c.box.min), hi = m.apply(c.box.max);
    const Rect room{{P::kMargin, P::kMargin},
                    {P::kWidth - P::kMargin, P::kHeight - P::kBand - P::kMargin}};
    EXPECT_GE(lo.x, room.min.x - 0.01f);
    EXPECT_GE(lo.y, room.min.y - 0.01f);
    EXPECT_LE(hi.x, room.max.x + 0.01f);
    EXPECT_LE(hi.y, room.max.y + 0.01f);
    EXPECT_NEAR((lo.x + hi.x) / 2, room.center().x, 0.01f);
    EXPECT_NEAR((lo.y + hi.y) / 2, room.center().y, 0.01f);
}

// The room is 960 x 930 pixels.
INSTANTIATE_TEST_SUITE_P(
    Boxes, FramingTest,
    ::testing::Values(FramingCase{"TallFitsItsHeight", {{-50, -100}, {50, 830}}, 1.0f},
                      FramingCase{"WideFitsItsWidth", {{-700, 0}, {1220, 300}}, 0.5f},
                      FramingCase{"SmallStopsAtTheMost", {{0, 0}, {100, 100}}, 2.0f},
                      FramingCase{"OnePointStopsAtTheMost", {{30, 40}, {30, 40}}, 2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// The file's name says what was won and when, from numbers only: a level by the number the
// player sees, a daily by its own day (its level index is no number of the list).
TEST(MachinePictureName, NamesTheLevelOrTheDailysDayAndTheTime) {
    const LocalDateTime at{2027, 1, 2, 6, 30, 12};
    EXPECT_EQ(MachinePicture::fileName(4, at), "glyphmill-level-4-20270102-063012.png");
    EXPECT_EQ(MachinePicture::fileName(1001, at, 20261231),
              "glyphmill-daily-20261231-20270102-063012.png");
}

} // namespace
} // namespace glyph
