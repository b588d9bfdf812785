/*
 * Builds the picture card's node tree under a stage that starts inactive, and returns pointers to
 * the parts that vary: the number, the name and the gold stars. The nodes belong to the canvas's
 * tree, so the pointers last only as long as it does.
 */
#include "scene/PictureCard.h"

#include "platform/core/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "scene/Widgets.h"

namespace glyph {

using namespace widgets;

PictureScene buildPictureCard(Node& canvas) {
    constexpr float kW = MachinePicture::kWidth, kH = MachinePicture::kHeight;
    constexpr float kBand = MachinePicture::kBand;
    constexpr float kTop = kH / 2; // from the card's centre
    Node* stage = canvas.createChild("PictureStage");
    stage->setActive(false);
    Node* card = child(*stage, "PictureCard", {kW, kH});
    // The card's own position is that of its lower left corner, while its children are still
    // placed from its centre.
    card->pivot = {0, 0};

    PictureScene scene;
    scene.card = card;
    child(*card, "Band", {kW, kBand}, {0, kTop - kBand / 2})->addComponent<Image>("", kPaper);
    // Centred on the band's lower edge, 4 units to each side, and created after the band so that
    // it is drawn over it.
    child(*card, "Seam", {kW, 8}, {0, kTop - kBand})->addComponent<Image>("", kNavy);
    scene.number = label(*card, "Number", {kW - 120, 56}, {0, kTop - 62}, 40,
                         {kNavy.r, kNavy.g, kNavy.b, 0.7f});
    scene.name =
        label(*card, "Name", {kW - 120, 96}, {0, kTop - 136}, MachinePicture::kNameFontSize, kNavy);
    // The banner's stars, smaller: the middle one larger and higher.
    const struct {
        const char* name;
        float size;
        Vec2 at;
    } stars[] = {{"Star0", 92, {-124, kTop - 236}},
                 {"Star1", 116, {0, kTop - 228}},
                 {"Star2", 92, {124, kTop - 236}}};
    // `stars` needs an entry for each element of `gold`. Gold covers a slot of equal size, so
    // hiding it leaves the empty slot showing.
    for (std::size_t i = 0; i < scene.gold.size(); ++i) {
        Node* slot = child(*card, stars[i].name, {stars[i].size, stars[i].size}, stars[i].at);
        slot->addComponent<Image>("UI/WinStarSlot");
        Node* gold = child(*slot, "Gold", {stars[i].size, stars[i].size});
        gold->addComponent<Image>("UI/WinStar");
        scene.gold[i] = gold;
    }
    // 400 wide and centred 236 from the right edge, so the right-aligned text ends 36 units inside
    // it.
    auto* brand =
        label(*card, "Brand", {400, 44}, {kW / 2 - 236, -kH / 2 + 34}, 30, {1, 1, 1, 0.6f});
    brand->horizontal = HAlign::Right;
    brand->text = "GlyphMill";
    return scene;
}

} // namespace glyph
