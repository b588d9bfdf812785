/*
 * Each refresh reads the building's output letter, updates the chip's picture and visibility, then
 * places the chip next to the building. Choosing a side scans the host's buildings, so the inputs
 * of the last placement are remembered and the work is skipped while they stay the same. Hiding
 * the chip drops that memory, so the next letter is placed afresh.
 */
#include "map/LetterLabel.h"

#include "platform/core/Node.h"
#include "platform/ui/Image.h"
#include "rules/BuildingBase.h"
#include "rules/BuildingHost.h"
#include "rules/BuildingResult.h"
#include "rules/GameplayConfig.h"

#include <algorithm>
#include <cmath>

namespace glyph {

namespace {

// Whether a chip of side `s` centred at `at` (map units) would cover another building or
// stand past the map's edge.
bool covered(const BuildingBase& self, const BuildingHost& host, Vec2 at, float s) {
    // Only the left and right edges are tested; x is compared by absolute value, so MaxSize.x acts
    // as a half-width.
    if (std::fabs(at.x) + s / 2 > GameplayConfig::MaxSize.x) {
        return true;
    }
    for (const BuildingBase* other : host.buildingGames) {
        if (!other || other == &self) {
            continue;
        }
        const Vec3 p = other->node().localPosition();
        const Vec2 size = other->node().size;
        // Boxes overlap when their centres are closer than half the summed sizes on both axes:
        // under 104 for a 100-unit building and a 108-unit chip. Merely touching does not count.
        if (std::fabs(p.x - at.x) < (size.x + s) / 2 && std::fabs(p.y - at.y) < (size.y + s) / 2) {
            return true;
        }
    }
    return false;
}

} // namespace

// At a rest scale of 0.5 this gives 36 * 3 / 0.5 = 216 map units, which that zoom shows as 108
// canvas units. A scale of zero or less counts as 1.
float LetterLabel::chipMapSize(float restScale) {
    const float s = restScale > 0 ? restScale : 1.0f;
    return kChipDp * kUnitsPerDp / s;
}

void LetterLabel::refresh() {
    const BuildingHost* host = building ? building->gameManager : nullptr;
    int id = 0;
    if (host && building->buildingStage == StageBuilding::gameplay) {
        id = building->outputID();
        if (id <= 0 || static_cast<std::size_t>(id) >= host->letterIcons().size()) {
            id = 0; // nothing made yet: no chip rather than an empty one
        }
    }
    if (chip) {
        chip->node().setActive(id != 0);
    }
    // A nonzero id implies a host, so the dereference below holds.
    if (id != shown_ && letter && id != 0) {
        letter->picture.assign(host->letterIcons()[static_cast<std::size_t>(id)]);
    }
    shown_ = id;
    if (id == 0) {
        side_ = Side::None;
        placed_ = false;
        return;
    }

    // Sized for the resting zoom: the chip's parts are authored in canvas units.
    const float rest = host->restMapScale > 0 ? host->restMapScale : 1.0f;
    const Vec3 at = building->node().localPosition();
    if (placed_ && rest == sizedFor_ && version_ == host->layoutVersion &&
        count_ == host->buildingGames.size() && at == placedAt_) {
        return;
    }
    placed_ = true;
    version_ = host->layoutVersion;
    count_ = host->buildingGames.size();
    placedAt_ = at;
    // sizedFor_ starts at 0 and rest is above 0, so the first placement sets the scale.
    if (rest != sizedFor_) {
        node().setLocalScale({1 / rest, 1 / rest, 1});
        sizedFor_ = rest;
    }
    const float s = chipMapSize(rest);
    const float gap = kGapDp * kUnitsPerDp / rest;
    const Vec2 body = building->node().size;
    Vec2 offset;
    if (dynamic_cast<const BuildingResult*>(building)) {
        side_ = Side::Above;
        offset = {0, body.y / 2 + gap + s / 2};
    } else {
        const Vec2 right{body.x / 2 + gap + s / 2, 0};
        const bool rightFree = !covered(*building, *host, {at.x + right.x, at.y}, s);
        // Left is taken only when right is covered and left is free; with both covered the chip
        // stays right.
        side_ = rightFree || covered(*building, *host, {at.x - right.x, at.y}, s) ? Side::Right
                                                                                  : Side::Left;
        offset = side_ == Side::Right ? right : Vec2{-right.x, 0};
    }
    node().setLocalPosition({offset.x, offset.y, 0});
}

const char* sideName(LetterLabel::Side side) {
    switch (side) {
    case LetterLabel::Side::Right:
        return "right";
    case LetterLabel::Side::Left:
        return "left";
    case LetterLabel::Side::Above:
        return "above";
    case LetterLabel::Side::None:
        break;
    }
    return "none";
}

} // namespace glyph
