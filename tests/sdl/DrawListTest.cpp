// A frame's draw list, collected once from the node tree: what is left out (switched off,
// faded out, clipped away, off the screen), the order, and the clip each item is drawn
// under.
#include "SdlTestSupport.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/PictureCache.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/TextLabel.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyph {
namespace {

constexpr int kN = 200;

class DrawListTest : public ::testing::Test {
protected:
    DrawListTest() {
        test::makeTestAssets(assets.path());
        log.setSink({});
        surface = SDL_CreateRGBSurfaceWithFormat(0, kN, kN, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        pictures = std::make_unique<PictureCache>(renderer, assets.str() + "/Pictures", log);
    }
    ~DrawListTest() override {
        pictures.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Node* node(const std::string& name, Vec2 at, Vec2 size, Node* parent = nullptr) {
        Node* n = world.createNode(name, parent);
        n->setLocalPosition({at, 0});
        n->size = size;
        return n;
    }
    Node* image(const std::string& name, Vec2 at, Vec2 size, Node* parent = nullptr,
                std::string picture = "quad") {
        Node* n = node(name, at, size, parent);
        n->addComponent<Image>(std::move(picture));
        return n;
    }
    // The items' node names in order, with the clip's index after a '@'.
    std::vector<std::string> collected() {
        list.collect(world, {kN, kN}, *pictures);
        std::vector<std::string> names;
        for (const DrawItem& item : list.items()) {
            std::string name = item.component->node().name;
            if (item.clip >= 0) {
                name += "@" + std::to_string(item.clip);
            }
            names.push_back(name);
        }
        return names;
    }

    test::TempDir assets;
    Log log;
    World world;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<PictureCache> pictures;
    DrawList list;
};

TEST_F(DrawListTest, LeavesOutWhatIsNotDrawnAndKeepsTreeOrder) {
    Node* a = image("a", {100, 100}, {40, 40});
    image("a1", {10, 0}, {20, 20}, a);
    image("off", {0, 0}, {20, 20}, a)->setActive(false);
    Node* offParent = node("off parent", {0, 0}, {10, 10}, a);
    offParent->setActive(false);
    image("under off", {0, 0}, {10, 10}, offParent);
    Node* faded = node("faded", {50, 50}, {10, 10});
    faded->addComponent<FadeGroup>()->setAlpha(0);
    image("under faded", {0, 0}, {10, 10}, faded);
    image("far", {1000, 1000}, {20, 20}); // off the screen
    image("invisible", {50, 50}, {20, 20}, nullptr, "")->getComponent<Image>()->color.a = 0;
    Node* label = node("label", {60, 60}, {80, 20});
    label->addComponent<TextLabel>("A");
    image("white", {20, 20}, {10, 10}, nullptr, "");

    EXPECT_EQ(collected(), (std::vector<std::string>{"a", "a1", "label", "white"}));
    EXPECT_EQ(list.items()[2].kind, DrawItem::Label);
    EXPECT_TRUE(list.items()[3].placed.white);

    // Collected again, the same list: nothing of the last frame's is left over.
    EXPECT_EQ(collected(), (std::vector<std::string>{"a", "a1", "label", "white"}));
}

TEST_F(DrawListTest, ClipsNestAndAClippedAwaySubtreeIsLeftOut) {
    Node* outer = image("outer", {100, 100}, {100, 100});
    outer->addComponent<RectClip>();
    Node* inner = image("inner", {20, 20}, {100, 100}, outer);
    inner->addComponent<RectClip>();
    image("in inner", {0, 0}, {10, 10}, inner);
    image("in outer", {-20, -20}, {10, 10}, outer);
    Node* apart = image("apart", {75, 0}, {40, 40}, outer); // on screen, outside outer's clip
    apart->addComponent<RectClip>();
    image("in apart", {0, 0}, {10, 10}, apart);
    image("after", {100, 100}, {10, 10});

    EXPECT_EQ(collected(), (std::vector<std::string>{"outer@0", "inner@1", "in inner@1",
                                                     "in outer@0", "after"}));
    ASSERT_EQ(list.clips().size(), 2u);
    // Screen pixels, y down: outer covers 50..150 both ways, inner 70..170 across and
    // 30..130 down, so 70..150 across and 50..130 down.
    const SDL_Rect o = list.clips()[0], i = list.clips()[1];
    EXPECT_EQ((std::vector<int>{o.x, o.y, o.w, o.h}), (std::vector<int>{50, 50, 100, 100}));
    EXPECT_EQ((std::vector<int>{i.x, i.y, i.w, i.h}), (std::vector<int>{70, 50, 80, 80}));
}

} // namespace
} // namespace glyph
