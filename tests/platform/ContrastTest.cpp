// The contrast measure the letter labels are held to: the web's accessibility formula.
#include "platform/ui/Contrast.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

using namespace glyph;

namespace {

TEST(Contrast, RatiosRunFromOneToTwentyOneWhicheverColourIsOnTop) {
    const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    EXPECT_NEAR(contrastRatio(black, white), 21.0f, 1e-3f);
    EXPECT_NEAR(contrastRatio(white, black), 21.0f, 1e-3f);
    EXPECT_NEAR(contrastRatio(white, white), 1.0f, 1e-6f);
    // Mid grey #777 on white is the classic pair just short of 4.5 : 1.
    EXPECT_NEAR(contrastRatio(*parseHexColor("#777777"), white), 4.48f, 0.01f);
    // A translucent ink is weaker: half navy over white is far lighter than navy.
    const Color navy = *parseHexColor("#1d2b53");
    const float solid = contrastRatio(navy, white);
    EXPECT_GT(solid, 12);
    EXPECT_LT(contrastRatio(blendOver({navy.r, navy.g, navy.b, 0.5f}, white), white), solid / 3);
}

TEST(Contrast, HexColoursReadInLongAndShortFormAndNothingElse) {
    struct Case {
        std::string_view text;
        std::optional<Color> colour;
    };
    const Case cases[] = {
        {"#ffffff", Color{1, 1, 1, 1}},
        {"#FF0000", Color{1, 0, 0, 1}},
        {"#0f0", Color{0, 1, 0, 1}},
        {"ffffff", std::nullopt},
        {"#fffff", std::nullopt},
        {"#gggggg", std::nullopt},
        {"", std::nullopt},
        {"#ffffff ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseHexColor(c.text), c.colour);
    }
}

} // namespace
