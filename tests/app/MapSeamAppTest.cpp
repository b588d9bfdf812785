// The game's own map, drawn as the window and the headless screenshots draw it, shows no
// line between its tiles, nor between the tiles and the map's edge, at any zoom from the
// smallest to the largest: it has the pixels of the same map drawn over a backdrop of the
// tiles' own colour, where a seam would show nothing.
#include "flow/GameManager.h"
#include "platform/core/Node.h"
#include "platform/sdl/Offscreen.h"
#include "platform/ui/Image.h"
#include "support/HeadlessScene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace glyph {
namespace {

constexpr int kW = 540, kH = 960;
constexpr Color kTileBase{46 / 255.0f, 56 / 255.0f, 88 / 255.0f, 1}; // GridTile's fill

// The shipped pictures and the system's font, laid out as the game's assets.
void linkAssets(const fs::path& dir) {
    fs::create_directories(dir / "Fonts");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / "Fonts/DejaVuSans.ttf");
    fs::copy_file("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                  dir / "Fonts/Comfortaa-Bold.ttf");
    fs::create_directory_symlink(fs::path(GLYPH_SOURCE_DIR) / "assets/Pictures", dir / "Pictures");
}

// Where the map drawing differs from the reference: the count and the first few pixels.
std::string differences(const OffscreenRenderer& got, const OffscreenRenderer& want) {
    std::ostringstream out;
    int n = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const Rgba a = got.pixel(x, y), b = want.pixel(x, y);
            if (!(a == b) && n++ < 3) {
                out << " (" << x << ", " << y << ") is " << int(a.r) << "," << int(a.g) << ","
                    << int(a.b) << " for " << int(b.r) << "," << int(b.g) << "," << int(b.b) << ";";
            }
        }
    }
    return n == 0 ? std::string() : std::to_string(n) + " pixels differ:" + out.str();
}

TEST(MapSeamApp, TilesAndEdgeMeetWithoutSeamsFromTheSmallestZoomToTheLargest) {
    test::TempDir assets("map_seam");
    linkAssets(assets.path());
    test::HeadlessScene scene(3, {kW, kH});
    for (int i = 0; i < 10; ++i) {
        scene.world().frame(test::HeadlessScene::kFrame); // the level comes in
    }
    GameManager& gm = *scene.gm;
    ASSERT_TRUE(gm.isPlaying);
    Image* backdrop = gm.Grid->getComponent<Image>();
    const Color backdropColour = backdrop->color;
    OffscreenRenderer shot(assets.str(), scene.world().log());
    OffscreenRenderer reference(assets.str(), scene.world().log());
    shot.setExactAtOnce(true); // both draw every picture at its exact size
    reference.setExactAtOnce(true);

    const auto compare = [&](const std::string& what) {
        std::string error;
        backdrop->color = kTileBase;
        ASSERT_TRUE(reference.render(scene.world(), kW, kH, error)) << error;
        backdrop->color = backdropColour;
        ASSERT_TRUE(shot.render(scene.world(), kW, kH, error)) << error;
        EXPECT_EQ(differences(shot, reference), "") << what;
    };
    const auto wheel = [&](float notches, Vec2 at) {
        scene.world().input().wheelScroll(notches, at);
        scene.world().frame(test::HeadlessScene::kFrame);
    };

    // Out to the smallest zoom, with the map's edge in view, then one notch at a time up to
    // the largest about a point off the centre, as a player zooms in.
    wheel(-20, {kW / 2.0f, kH / 2.0f});
    ASSERT_EQ(gm.mapHolder->localScale().x, 1);
    gm.mapHolder->setAnchoredPosition({1200, 900}); // the pan limit: the map's corner shows
    gm.tempHolder->setAnchoredPosition({1200, 900});
    compare("the smallest zoom at the map's corner");
    gm.ResetMapPos();
    wheel(-20, {kW / 2.0f, kH / 2.0f});
    for (int notch = 1; gm.mapHolder->localScale().x < 3; ++notch) {
        wheel(1, {160, kH - 400.0f});
        compare("zoom " + std::to_string(gm.mapHolder->localScale().x) + " after " +
                std::to_string(notch) + " notches");
    }
    // A pinch stops anywhere: zooms whose tiles are 251, 502 and 511 pixels wide, where the
    // rasteriser leaves a shape that ends on the picture's edge short of the last pixel.
    for (const float s : {1.004f, 2.008f, 2.044f}) {
        gm.mapHolder->setLocalScale({s, s, s});
        gm.tempHolder->setLocalScale({s, s, s});
        compare("zoom " + std::to_string(s));
    }
}

} // namespace
} // namespace glyph
