/*
 * Shows a card by a map building on a long, still press: a title and one or two rows with the
 * letters going in and the letter coming out. onUpdate() drives it all: it finds the pressed
 * building, watches how far the finger strays, closes a card whose conditions have ended, then
 * opens one if the press has earned it. open() fills lines_ through describe() and has draw() lay
 * the rows out once; after that only place() runs each frame, to keep the card by its building.
 */
#include "map/BuildingCard.h"

#include "platform/core/Input.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/TextLabel.h"
#include "rules/BuildingBase.h"
#include "rules/BuildingCurve.h"
#include "rules/BuildingFlip.h"
#include "rules/BuildingHost.h"
#include "rules/BuildingMerge.h"
#include "rules/BuildingMirror.h"
#include "rules/BuildingResult.h"
#include "rules/BuildingSupply.h"
#include "rules/GameplayConfig.h"

#include <algorithm>
#include <cmath>

namespace glyph {

namespace {

bool anyTouchBegan(const Input& input) {
    for (int i = 0; i < input.touchCount(); ++i) {
        if (input.touch(i).phase == TouchPhase::Began) {
            return true;
        }
    }
    return false;
}

// Shows either the picture or the `unknown` label, never both. An id of 0 or less, one past the
// icons, or a missing host counts as unknown: with 27 icons, ids 1 to 26 have a picture.
void showLetter(Image* image, TextLabel* unknown, const BuildingHost* host, int id, float x) {
    const bool known = host && id > 0 && static_cast<std::size_t>(id) < host->letterIcons().size();
    if (image) {
        image->node().setActive(known);
        if (known) {
            image->picture.assign(host->letterIcons()[static_cast<std::size_t>(id)]);
            image->node().setLocalPosition({x, 0, 0});
        }
    }
    if (unknown) {
        unknown->node().setActive(!known);
        unknown->node().setLocalPosition({x, 0, 0});
    }
}

void placeSign(TextLabel* sign, bool shown, float x) {
    if (!sign) {
        return;
    }
    sign->node().setActive(shown);
    sign->node().setLocalPosition({x, 0, 0});
}

// A negative state means the row has no switch to show. Whatever is not a mirror gets the turning
// arrows.
const char* stateSign(const BuildingBase& b, int state) {
    if (state < 0) {
        return "";
    }
    if (dynamic_cast<const BuildingMirror*>(&b)) {
        return state == 1 ? "\u2194" : "\u2195"; // left and right swap / top and bottom swap
    }
    return state == 1 ? "\u21ba" : "\u21bb"; // counter-clockwise / clockwise
}

} // namespace

// The first matching cast wins, so a kind derived from one tested earlier would take that one's
// title. The text goes through LocalizedText in draw().
const char* BuildingCard::titleFor(const BuildingBase& b) {
    if (dynamic_cast<const BuildingSupply*>(&b)) {
        return "Supply";
    }
    if (dynamic_cast<const BuildingCurve*>(&b)) {
        return "Curve: bends each bar";
    }
    if (dynamic_cast<const BuildingMirror*>(&b)) {
        return "Mirror: tap to switch";
    }
    if (dynamic_cast<const BuildingFlip*>(&b)) {
        return "Flip: tap to switch";
    }
    if (dynamic_cast<const BuildingMerge*>(&b)) {
        return "Merge: lays letters together";
    }
    return "";
}

std::size_t BuildingCard::describe(BuildingBase& b, std::array<Line, 2>& out) {
    Line line;
    const std::span<const int> in = b.incomingLetters();
    // The row's length comes from the building's inputs, not from the letters that have arrived:
    // with two inputs and one letter the row has two places, and the second keeps the default of
    // Line.
    line.inCount = static_cast<int>(std::min<std::size_t>(b.Ins.size(), line.ins.size()));
    for (std::size_t i = 0; i < in.size() && i < line.ins.size(); ++i) {
        line.ins[i] = in[i];
    }
    if (auto* toggle = dynamic_cast<BuildingToggle*>(&b)) {
        // Both settings are listed whichever is on: state 1 in out[0], state 0 in out[1]. The
        // order stays fixed and only `current` moves with the switch.
        for (int s = 1; s >= 0; --s) {
            Line& l = out[static_cast<std::size_t>(1 - s)];
            l = line;
            l.state = s;
            l.out = toggle->outputFor(s == 1);
            l.current = toggle->state == (s == 1);
        }
        return 2;
    }
    line.out = b.outputID();
    out[0] = line;
    return 1;
}

// Returns null once the saved handle no longer leads to the building's node, even though building_
// is still set; onUpdate() tells by that difference that the card has to be closed.
BuildingBase* BuildingCard::openFor() const {
    if (!building_ || world().resolve(buildingHandle_) != &building_->node()) {
        return nullptr;
    }
    return building_;
}

BuildingBase* BuildingCard::pressedBuilding() const {
    if (!host) {
        return nullptr;
    }
    for (BuildingBase* b : host->buildingGames) {
        // The tempClone test is also what lets onUpdate() read the press position through it.
        if (b && b->isMouseDown && b->tempClone && b->buildingStage == StageBuilding::gameplay) {
            return b;
        }
    }
    return nullptr;
}

void BuildingCard::onUpdate() {
    const Input& input = world().input();
    BuildingBase* pressed = pressedBuilding();
    // Watch each press from its start: a finger that wandered off never opens a card.
    if (pressed != tracked_ || (pressed && pressed->tempClone != trackedCopy_)) {
        tracked_ = pressed;
        trackedCopy_ = pressed ? pressed->tempClone : nullptr;
        moved_ = false;
        if (pressed) {
            pressAt_ = pressed->tempClone->baseMousePos.xy();
        }
    }
    if (pressed) {
        const float canvasScale = canvas ? canvas->worldScale().x : 1.0f;
        const float travel = distance(input.pointerPosition(), pressAt_);
        // Travel is turned into canvas units first: 10 screen units at a canvas scale of 0.5 are
        // 20. Once set, moved_ stays set for this press, even if the finger comes back.
        if (canvasScale > 0 && travel / canvasScale > kStillDp * kUnitsPerDp) {
            moved_ = true;
        }
    }

    if (BuildingBase* b = openFor()) {
        const bool onMap = b->node().activeInHierarchy() &&
                           b->buildingStage == StageBuilding::gameplay && host &&
                           std::find(host->buildingGames.begin(), host->buildingGames.end(), b) !=
                               host->buildingGames.end();
        const bool itsPress = pressed == b;
        // Counts only while the building is not pressed, so the card stays up for as long as the
        // finger holds and kLingerSeconds after it lifts.
        linger_ = itsPress ? 0.0f : linger_ + world().time().realDeltaTime;
        const bool otherPress = pressed && !itsPress;
        // A touch that begins anywhere else dismisses the card; a new press on its own building
        // keeps it.
        const bool newTouch = !itsPress && anyTouchBegan(input);
        if (!onMap || (itsPress && moved_) || otherPress || newTouch || linger_ >= kLingerSeconds) {
            close();
        } else {
            place(*b);
        }
    } else if (building_) {
        close(); // its building went back to the pool
    }

    // Comes after the closing above, so a card closed in this frame can give way to another at
    // once. A result building never gets one.
    if (!openFor() && pressed && !moved_ && pressed != building_ &&
        pressed->mouseDownDuration >= GameplayConfig::MouseDownDurationMax &&
        !dynamic_cast<BuildingResult*>(pressed)) {
        open(*pressed);
    }
}

void BuildingCard::open(BuildingBase& b) {
    building_ = &b;
    buildingHandle_ = b.node().handle();
    linger_ = 0;
    // The lines are taken once, here, and not refreshed while the card is open. The order matters:
    // draw() needs them to size the panel, and place() needs that size.
    lineCount_ = describe(b, lines_);
    draw();
    if (panel) {
        panel->setActive(true);
    }
    place(b);
}

void BuildingCard::close() {
    if (panel) {
        panel->setActive(false);
    }
    // A press that opened the card and moved on is no longer a long press: it may not open
    // another until the finger lifts.
    building_ = nullptr;
    buildingHandle_ = {};
    lineCount_ = 0;
}

void BuildingCard::draw() {
    if (title && building_) {
        LocalizedText::set(*title, titleFor(*building_));
    }
    // Two rows make the card one kRowHeight taller than one row. Positions below are measured from
    // the panel's centre, so height / 2 is its top edge.
    const float height = 2 * kMargin + kTitleHeight + kRowHeight * static_cast<float>(lineCount_);
    if (panel) {
        panel->size = {kWidth, height};
    }
    if (paper) {
        paper->size = {kWidth - 8, height - 8};
    }
    if (title) {
        title->node().setLocalPosition({0, height / 2 - kMargin - kTitleHeight / 2, 0});
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Row& row = rows[r];
        if (!row.node) {
            continue;
        }
        row.node->setActive(r < lineCount_);
        if (r >= lineCount_) {
            continue;
        }
        const Line& line = lines_[r];
        row.node->setLocalPosition({0,
                                    height / 2 - kMargin - kTitleHeight - kRowHeight / 2 -
                                        kRowHeight * static_cast<float>(r),
                                    0});
        if (row.mark) {
            row.mark->node().setActive(line.state >= 0 && line.current);
        }
        // Left to right: the state's sign, the letters in with a plus between, the arrow,
        // the letter out; the whole centred.
        const bool signed_ = line.state >= 0;
        const int n = line.inCount;
        // Has to add up the same pieces as the steps of x below, or the row sits off centre. Two
        // letters and no state sign give 2 cells + 1 plus + the arrow + 1 cell, that is 3 * kCell
        // + 2 * kSign.
        const float width = (signed_ ? kSign + 8 : 0) + static_cast<float>(n) * kCell +
                            static_cast<float>(std::max(n - 1, 0)) * kSign + kSign + kCell;
        // From here x is the left edge of the next piece, and each piece is placed at x plus half
        // its own width.
        float x = -width / 2;
        if (row.state) {
            row.state->text = stateSign(*building_, line.state);
        }
        placeSign(row.state, signed_, x + kSign / 2);
        if (signed_) {
            x += kSign + 8;
        }
        // All three places are visited even when fewer are used, because the rows are reused and
        // may still show the letters of the last card.
        for (int i = 0; i < 3; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            if (i < n) {
                showLetter(row.ins[k], row.unknown[k], host, line.ins[k], x + kCell / 2);
                x += kCell;
            } else {
                if (row.ins[k]) {
                    row.ins[k]->node().setActive(false);
                }
                if (row.unknown[k]) {
                    row.unknown[k]->node().setActive(false);
                }
            }
            if (i < 2) {
                // A plus follows a letter only if another comes after it: with n = 2, place 0 has
                // one and place 1 has none.
                const bool between = i + 1 < n;
                placeSign(row.plus[k], between, x + kSign / 2);
                if (between) {
                    x += kSign;
                }
            }
        }
        placeSign(row.arrow, true, x + kSign / 2);
        x += kSign;
        showLetter(row.out, row.none, host, line.out, x + kCell / 2);
    }
}

void BuildingCard::place(const BuildingBase& b) {
    if (!panel || !canvas) {
        return;
    }
    // Above the building, or below it where the screen's top leaves no room; always on
    // the canvas.
    const Node& n = b.node();
    const Vec2 lo = n.rectMin();
    const Vec2 top = canvas->worldToLocal(n.localToWorld({0, lo.y + n.size.y}));
    const Vec2 bottom = canvas->worldToLocal(n.localToWorld({0, lo.y}));
    const Vec2 half = panel->size * 0.5f;
    const Vec2 edge = canvas->size * 0.5f;
    constexpr float kGap = 60; // clear of the ports standing out of the edge
    // y is the panel's centre. With the building's top at 700, half.y 150 and the canvas edge at
    // 960, y is 910 and the panel would reach 1060, so it goes below: from a bottom at 500 to 500
    // - 60 - 150 = 290.
    float y = top.y + kGap + half.y;
    if (y + half.y > edge.y) {
        y = bottom.y - kGap - half.y;
    }
    // std::clamp needs its low bound no greater than its high one. For a panel larger than the
    // canvas the max makes both equal, which lines it up with the bottom edge, and in x with the
    // left one.
    y = std::clamp(y, -edge.y + half.y, std::max(edge.y - half.y, -edge.y + half.y));
    const float x =
        std::clamp(top.x, -edge.x + half.x, std::max(edge.x - half.x, -edge.x + half.x));
    panel->setLocalPosition({x, y, 0});
}

} // namespace glyph
