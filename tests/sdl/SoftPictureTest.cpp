// A raster's software copy is the same premultiplied ARGB whatever 32-bit format the
// raster came in.
#include "platform/sdl/SoftBlit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace glyph {
namespace {

// ARGB pixels: opaque, half and barely covered, clear, and a run long enough to copy.
SDL_Surface* argbPicture() {
    const std::uint32_t row[] = {0xff336699, 0x80ff8000, 0x0110ff20, 0x00ffffff, 0xffabcdef,
                                 0xffabcdef, 0xffabcdef, 0xffabcdef, 0xffabcdef, 0xffabcdef,
                                 0xffabcdef, 0xffabcdef, 0x40204080};
    constexpr int w = sizeof row / sizeof row[0];
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 2; ++y) {
        auto* px = reinterpret_cast<std::uint32_t*>(static_cast<char*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            px[x] = row[(x + y) % w];
        }
    }
    return s;
}

class SoftPictureFormatTest : public ::testing::TestWithParam<Uint32> {};

TEST_P(SoftPictureFormatTest, SameCopyAsFromArgb) {
    SDL_Surface* argb = argbPicture();
    SDL_Surface* other = SDL_ConvertSurfaceFormat(argb, GetParam(), 0);
    ASSERT_NE(other, nullptr);
    SoftPicture want, got;
    ASSERT_TRUE(want.fill(argb));
    ASSERT_TRUE(got.fill(other));
    EXPECT_EQ(got.pixels, want.pixels);
    ASSERT_EQ(got.rowStart, want.rowStart);
    ASSERT_EQ(got.runs.size(), want.runs.size());
    for (std::size_t i = 0; i < got.runs.size(); ++i) {
        EXPECT_EQ(got.runs[i].x, want.runs[i].x);
        EXPECT_EQ(got.runs[i].n, want.runs[i].n);
        EXPECT_EQ(got.runs[i].opaque, want.runs[i].opaque);
    }
    // Premultiplied: half-covered orange keeps half its red and green, an opaque pixel is
    // as it was, a clear one is all zero.
    EXPECT_EQ(want.pixels[0], 0xff336699u);
    EXPECT_EQ(want.pixels[1], 0x80804000u);
    EXPECT_EQ(want.pixels[3], 0u);
    SDL_FreeSurface(other);
    SDL_FreeSurface(argb);
}

INSTANTIATE_TEST_SUITE_P(Formats, SoftPictureFormatTest,
                         ::testing::Values(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888),
                         [](const auto& info) {
                             std::string name = SDL_GetPixelFormatName(info.param);
                             return name.substr(name.rfind('_') + 1);
                         });

} // namespace
} // namespace glyph
