#include "flow/DropFeedback.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "player/Texts.h"
#include "rules/BuildingBase.h"

#include <algorithm>
#include <cstddef>

namespace glyph {

namespace {

constexpr float kBar = 8;     // outline thickness, map units
constexpr float kMargin = 14; // the outline stands this far outside the footprint
constexpr float kFillAlpha = 0.16f;

// Green: a link; amber: a cut; red: refused; white: where a move lands.
constexpr Color kLinkColour{0.02f, 0.84f, 0.63f, 1};
constexpr Color kCutColour{1.0f, 0.72f, 0.2f, 1};
constexpr Color kRefusedColour{0.94f, 0.28f, 0.44f, 1};
constexpr Color kMoveColour{1, 1, 1, 0.85f};

// Caption panel: its width follows the longest line (an estimate of the font's advance).
constexpr float kCharAdvance = 0.56f;
constexpr float kPadX = 44;
constexpr float kPadY = 26;
constexpr float kLineHeight = 1.25f;
// The band along the top of the canvas kept for the level's title and controls.
constexpr float kTopBand = 240;

Color colourOf(const DropPlan& plan) {
    switch (plan.kind) {
    case DropKind::Link:
        return kLinkColour;
    case DropKind::Cut:
        return kCutColour;
    case DropKind::Refused:
        return kRefusedColour;
    default:
        return kMoveColour;
    }
}

void setActive(Node* n, bool on) {
    if (n && n->activeSelf() != on) {
        n->setActive(on);
    }
}

// Map position of a node (the marks' parent shares the map's space).
Vec3 onMap(const Node& n, const Node* marksParent) {
    const Vec3 w = n.worldPosition();
    const Vec2 p = marksParent ? marksParent->worldToLocal({w.x, w.y}) : Vec2{w.x, w.y};
    return {p.x, p.y, 0};
}

Vec2 captionSize(const std::string& text, float textScale) {
    std::size_t longest = 0;
    std::size_t lines = 1;
    std::size_t run = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            run = 0;
            continue;
        }
        // A UTF-8 continuation byte is part of the letter before it.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            longest = std::max(longest, ++run);
        }
    }
    // The player's text size: a box as much larger, so the text grows inside it.
    const float font = DropFeedback::kCaptionFont * std::max(1.0f, textScale);
    return {static_cast<float>(longest) * font * kCharAdvance + 2 * kPadX,
            static_cast<float>(lines) * font * kLineHeight + 2 * kPadY};
}

} // namespace

void DropFeedback::hide(Frame& frame) {
    setActive(frame.root, false);
}

void DropFeedback::placeFrame(Frame& frame, Vec3 centre, Vec2 size, Color colour) {
    if (!frame.root) {
        return;
    }
    setActive(frame.root, true);
    frame.root->setLocalPosition(centre);
    const Vec2 outer{size.x + 2 * kMargin, size.y + 2 * kMargin};
    frame.root->size = outer;
    if (frame.fill) {
        frame.fill->node().size = outer;
        frame.fill->color = {colour.r, colour.g, colour.b, kFillAlpha};
    }
    const Vec2 half{outer.x / 2, outer.y / 2};
    const Vec3 at[4] = {{0, half.y, 0}, {0, -half.y, 0}, {-half.x, 0, 0}, {half.x, 0, 0}};
    const Vec2 sizes[4] = {{outer.x + kBar, kBar},
                           {outer.x + kBar, kBar},
                           {kBar, outer.y + kBar},
                           {kBar, outer.y + kBar}};
    for (std::size_t i = 0; i < frame.bars.size(); ++i) {
        if (Image* bar = frame.bars[i]) {
            bar->node().setLocalPosition(at[i]);
            bar->node().size = sizes[i];
            bar->color = colour;
        }
    }
}

void DropFeedback::show(const DropPlan& plan) {
    shown_ = plan;
    shownTarget_ = plan.target ? plan.target->node().handle() : Handle{};
    const Node* parent = targetFrame.root ? targetFrame.root->parent() : nullptr;
    const bool aboutTarget =
        plan.target && (plan.kind == DropKind::Link || plan.kind == DropKind::Cut ||
                        plan.kind == DropKind::Refused);
    if (aboutTarget) {
        placeFrame(targetFrame, onMap(plan.target->node(), parent), plan.target->size(),
                   colourOf(plan));
    } else {
        hide(targetFrame);
    }
    if (portRing && plan.port && aboutTarget && plan.kind != DropKind::Refused) {
        setActive(portRing, true);
        portRing->setLocalPosition(onMap(*plan.port, portRing->parent()));
        if (auto* ring = portRing->getComponent<Image>()) {
            ring->color = colourOf(plan);
        }
    } else {
        setActive(portRing, false);
    }
    // Where the building would stand: shown for a move and for a drop refused where it stands.
    const bool spot =
        plan.kind == DropKind::Move || (plan.kind == DropKind::Refused && !plan.target);
    if (spot) {
        placeFrame(spotFrame, plan.at, plan.size, colourOf(plan));
    } else {
        hide(spotFrame);
    }
}

void DropFeedback::say(const DropPlan& plan) {
    std::string_view line = refusalCaption(plan.refusal);
    if (plan.kind == DropKind::Move && plan.onPort) {
        line = movedBesidePortCaption();
    }
    if (line.empty() || !caption) {
        return;
    }
    captionLine_ = text(caption->world(), line);
    // Over the building the refused link was about, else over the drop's own spot.
    const Node* parent = caption->parent();
    const bool overTarget = plan.target && plan.kind != DropKind::Move;
    const Vec3 base = overTarget ? onMap(plan.target->node(), parent) : plan.at;
    const float half = (overTarget ? plan.target->size().y : plan.size.y) / 2;
    captionAt_ = {base.x, base.y + half, 0};
    captionBelow_ = {base.x, base.y - half, 0};
    captionAge_ = 0;
    if (captionText) {
        captionText->text = captionLine_;
        captionText->fontSize = kCaptionFont;
    }
    const Vec2 size = captionSize(captionLine_, caption->world().presentation().textScale);
    caption->size = size;
    if (captionPlate) {
        captionPlate->size = size;
    }
    if (captionText) {
        captionText->node().size = size;
    }
    setActive(caption, true);
    if (captionFade) {
        captionFade->setAlpha(1);
    }
    update(0, map_, canvas_); // placed before it is first drawn
}

bool DropFeedback::captionShown() const {
    return caption && caption->activeSelf();
}

void DropFeedback::update(float dt, const Node* map, const Node* canvas) {
    map_ = map;
    canvas_ = canvas;
    if (!captionShown()) {
        return;
    }
    captionAge_ += dt;
    if (captionAge_ >= kCaptionSeconds) {
        setActive(caption, false);
        return;
    }
    const float left = kCaptionSeconds - captionAge_;
    if (captionFade) {
        captionFade->setAlpha(std::min(1.0f, left / kCaptionFadeSeconds));
    }
    // Over the map's zoom the caption keeps its size on screen, inside the screen's width.
    const float mapScale = map ? map->localScale().x : 1.0f;
    if (mapScale <= 0) {
        return;
    }
    caption->setLocalScale({1 / mapScale, 1 / mapScale, 1});
    const Vec2 size = caption->size;
    Vec3 at = captionAt_;
    at.y += (kCaptionLift + size.y / 2) / mapScale;
    if (map && canvas) {
        const float half = canvas->size.x / 2 - size.x / 2 - 16;
        Vec2 onCanvas = canvas->worldToLocal(map->localToWorld({at.x, at.y}));
        // Too near the top, where the level's title and controls are: under the building.
        if (onCanvas.y + size.y / 2 > canvas->size.y / 2 - kTopBand) {
            at = captionBelow_;
            at.y -= (kCaptionLift + size.y / 2) / mapScale;
            onCanvas = canvas->worldToLocal(map->localToWorld({at.x, at.y}));
        }
        const float x = half > 0 ? std::clamp(onCanvas.x, -half, half) : 0.0f;
        const Vec2 back = map->worldToLocal(canvas->localToWorld({x, onCanvas.y}));
        at.x = back.x;
    }
    caption->setLocalPosition(at);
}

void DropFeedback::clear() {
    show(DropPlan{});
    setActive(caption, false);
    captionLine_.clear();
}

} // namespace glyph
