#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec.h"

#include <cstddef>

namespace glyph {

class BuildingBase;
class Image;
class Node;

// A map building's current output letter on a chip of its own beside the building, where
// it covers neither a port nor the icon: to the right, or to the left when a neighbour
// stands there. A result building's chip stands above it and shows its target. The chip
// is sized for the map's resting zoom (`BuildingHost::restMapScale`), so that the letter
// reads at `kLetterBoxDp` there whatever the level's zoom; zooming in makes it larger.
//
// The chip is white paper with a navy rim; the letter pictures' navy ink reads on it far
// above the 4.5 : 1 a small text needs.
class LetterLabel : public Component {
public:
    enum class Side { None, Right, Left, Above };

    BuildingBase* building = nullptr; // template: whose letter it shows
    Image* chip = nullptr;            // template: the paper, the letter on it
    Image* letter = nullptr;          // template

    // 1 dp is 3 units of the 1080-unit-wide reference canvas (a 360 dp phone).
    static constexpr float kUnitsPerDp = 3;
    // The letter's box (the square a letter is drawn in, four fifths of its picture).
    static constexpr float kLetterBoxDp = 28;
    static constexpr float kPictureDp = kLetterBoxDp * 5 / 4;
    // The chip holds the letter's strokes with their round ends.
    static constexpr float kChipDp = 36;
    // The chip's picture (white paper, a navy rim) and the colours the chip and the letter
    // are drawn with over their pictures' own.
    static constexpr const char* kChipPicture = "Map/LetterLabel";
    static constexpr Color kPaper{1, 1, 1, 1};
    static constexpr Color kInkTint{1, 1, 1, 1};
    // Map units between the building's edge and the chip, at the resting zoom's scale.
    static constexpr float kGapDp = 2;

    // Shows or hides the chip for the building's stage and letter and puts it beside the
    // building. Runs every frame; a test or the dump may call it at once.
    void refresh();
    void onUpdate() override { refresh(); }
    // Back from the pool: the side is chosen afresh.
    void onEnable() override { placed_ = false; }

    // The letter shown, 0 while the chip is hidden.
    int shownLetter() const { return shown_; }
    Side side() const { return side_; }
    // The chip's side in map units at the scale it is sized for.
    static float chipMapSize(float restScale);

private:
    int shown_ = -1;
    Side side_ = Side::None;
    float sizedFor_ = 0;
    // What the side was last chosen for.
    unsigned version_ = 0;
    std::size_t count_ = 0;
    Vec3 placedAt_;
    bool placed_ = false;
};

const char* sideName(LetterLabel::Side side);

} // namespace glyph
