#include "scene/TutorialCaptions.h"

#include "flow/GameManager.h"
#include "flow/TutorialLessons.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "rules/BuildingBase.h"
#include "screens/TutorialArrowAnim.h"

#include <algorithm>
#include <cstddef>

namespace glyph {

namespace {

constexpr float kGap = 16;    // between a caption and what it stands on, and between two
constexpr float kMargin = 20; // from the window's edges
constexpr float kWidest = 820;

struct Extent {
    float left, bottom, right, top;
};

// `n`'s rectangle in `layer`'s coordinates.
Extent boxIn(const Node& n, const Node& layer) {
    const Vec2 lo = n.rectMin();
    const Vec2 corners[] = {lo, lo + Vec2{n.size.x, 0}, lo + Vec2{0, n.size.y}, lo + n.size};
    Extent box{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Vec2& c : corners) {
        const Vec2 p = layer.worldToLocal(n.localToWorld(c));
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.bottom = std::min(box.bottom, p.y);
        box.top = std::max(box.top, p.y);
    }
    return box;
}

} // namespace

bool TutorialCaptions::wanted(const Entry& e) const {
    if (!e.hint || !e.hint->activeInHierarchy() || !game) {
        return false;
    }
    const TutorialLesson* lesson = tutorialLesson(e.level);
    if (!lesson || e.step < 0 || static_cast<std::size_t>(e.step) >= lesson->steps.size()) {
        return false;
    }
    const LessonStep& step = lesson->steps[static_cast<std::size_t>(e.step)];
    if (!step.isDrop()) {
        return true; // nothing to take: its caption is the step's only one
    }
    const auto tool = static_cast<std::size_t>(step.tool);
    const bool held = tool < game->buildingUIs.size() && game->buildingUIs[tool] &&
                      game->buildingUIs[tool]->isMouseDown;
    return held == e.whileHeld;
}

void TutorialCaptions::arrange() {
    Node& layer = node();
    Rect band = column;
    if (band.size().x <= 0) {
        const Vec2 room = layer.parent() ? layer.parent()->size : layer.size;
        band = {Vec2{-room.x / 2 + kMargin, -room.y / 2 + kMargin},
                Vec2{room.x / 2 - kMargin, room.y / 2 - kMargin}};
    }
    const float width = std::max(0.0f, std::min(kWidest, band.size().x));
    // Larger text needs taller plates: the stack grows upward from the same floor.
    const float textScale = std::max(1.0f, world().presentation().textScale);
    const float middle = band.center().x;
    // The floor: the top of whatever along the bottom the captions' column would cover.
    float floor = band.min.y;
    const auto raise = [&](const Node* n) {
        if (!n || !n->activeInHierarchy()) {
            return;
        }
        Extent b = boxIn(*n, layer);
        // A bobbing hand counts where it rests, the top of its bob: the captions stay still.
        const auto* bob = n->getComponent<TutorialArrowAnim>();
        if (bob && !bob->isFirstInit && n->parent()) {
            const Vec3 now = n->localPosition();
            const float lift =
                layer.worldToLocal(n->parent()->localToWorld({now.x, bob->BasePos.y})).y -
                layer.worldToLocal(n->parent()->localToWorld({now.x, now.y})).y;
            b.bottom += lift;
            b.top += lift;
        }
        const bool lowerHalf = (b.bottom + b.top) / 2 < 0;
        const bool across =
            b.left < middle + width / 2 + kGap && b.right > middle - width / 2 - kGap;
        if (lowerHalf && across) {
            floor = std::max(floor, b.top);
        }
    };
    for (const Node* n : keepClear) {
        raise(n);
    }
    for (const Entry& e : entries) {
        if (e.onToolbar) {
            raise(e.pointer); // shown with its hint, also while its caption is not
        }
    }
    // Stacked upward from the last, so the first needed stands on top.
    float y = floor + kGap;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        if (!e->caption) {
            continue;
        }
        const bool on = wanted(*e);
        if (e->caption->activeSelf() != on) {
            e->caption->setActive(on);
        }
        if (!on) {
            continue;
        }
        Node& plate = *e->caption;
        plate.size.x = width;
        if (e->plateHeight > 0) {
            plate.size.y = e->plateHeight * textScale;
        }
        plate.setLocalPosition({middle, y + plate.size.y / 2, 0});
        if (e->text) {
            e->text->size.x = std::max(0.0f, width - 50);
            if (e->textHeight > 0) {
                e->text->size.y = e->textHeight * textScale;
            }
        }
        y += plate.size.y + kGap;
    }
}

} // namespace glyph
