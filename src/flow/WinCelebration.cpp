/*
 * Plays out the show after a won level with one routine and the tweens it launches. start() ends
 * any earlier run, parks the bars off screen, lights the links and launches run(), which waits,
 * fades the light, closes the bars and counts in the stars. bars_ and view_ record what the bars
 * and the map view are doing, and followScreen() reads them to re-place what is at rest and leave
 * alone what a tween is moving. Routine and tweens are stopped separately, so stop() has to deal
 * with both.
 */
#include "flow/WinCelebration.h"

#include "flow/GameManager.h"
#include "flow/GameSound.h"
#include "flow/NodeMotion.h"
#include "map/Line.h"
#include "map/LineBase.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "rules/BuildingBase.h"

#include <algorithm>
#include <cstddef>

namespace glyph {

using namespace motion;

namespace {

constexpr float kControlsFadeOut = 0.5f;
// Without a canvas the reference one's height.
constexpr float kReferenceHeight = 1920;

// The tween is tied to the glow's own node, the one dimMachine() hands to killTweens(), so dimming
// also ends a fade that is still under way.
Tween glowTo(World& world, Image& glow, float alpha, float seconds) {
    Image* g = &glow;
    return world.tweens().floatTo(
        glow.node().handle(), [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha,
        seconds);
}

// Gives null for a null link and for a link of another kind, so callers need just the one test.
LineBase* lineOf(BuildingLink* link) {
    return dynamic_cast<LineBase*>(link);
}

// Returns list.size() when `b` is not in the list; compare the result with the size before using
// it as an index.
std::size_t indexOf(const std::vector<BuildingBase*>& list, const BuildingBase* b) {
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), b) - list.begin());
}

// Every link on the map, with the index of the building it leaves.
template <class F> void forEachLink(const std::vector<BuildingBase*>& buildings, F&& f) {
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        // An empty slot is skipped but still counted, so `i` stays in step with depth_ and with
        // indexOf().
        if (!buildings[i]) {
            continue;
        }
        for (BuildingLink* l : buildings[i]->outGoLines) {
            if (LineBase* line = lineOf(l)) {
                f(i, *line);
            }
        }
    }
}

// Every segment's light on the map.
template <class F> void forEachGlow(const std::vector<BuildingBase*>& buildings, F&& f) {
    forEachLink(buildings, [&f](std::size_t, LineBase& line) {
        for (Line* segment : line.lines) {
            if (Image* glow = segment ? segment->glow : nullptr) {
                f(*glow);
            }
        }
    });
}

} // namespace

// For a canvas 1920 tall, half is 960: the top bar goes from 960 open to 960 - 190 = 770 closed,
// the bottom one from -960 to 0, the middle.
WinBarPlaces winBarPlaces(float canvasHeight) {
    const float half = canvasHeight / 2;
    return {half, half - WinCelebration::kCapHeight, -half, 0, 0};
}

WinBarPlaces WinCelebration::barPlaces() const {
    const Node* canvas = game_.canvas;
    WinBarPlaces at =
        laidOut_ ? *laidOut_
                 : winBarPlaces(canvas && canvas->size.y > 0 ? canvas->size.y : kReferenceHeight);
    // The picture's line, once there is one, gets its room: the bar rises by it.
    const TextLabel* line = game_.picture().scene().bannerLine;
    // The max keeps the line from ever lowering the bar. With the places of winBarPlaces() both
    // values are 0 and nothing changes.
    if (line && !line->text.empty()) {
        at.bottomClosed = std::max(at.bottomClosed, at.bottomClosedWithLine);
    }
    return at;
}

bool WinCelebration::running() const {
    return game_.world().routines().isRunning(routine_);
}

void WinCelebration::start() {
    // Has to come first: it resets bars_ and view_, which placeBars() below then sets for this
    // run.
    stop();
    World& w = game_.world();
    // Ends fades already running on the controls, so that none of them writes alpha against the
    // fade-out started below.
    for (FadeGroup* g : {game_.ItemUI, game_.GameplayUI}) {
        if (g) {
            killTweens(w, &g->node());
        }
    }
    // The bars wait beyond the screen's edges: the machine is the show for now. An opening
    // of the level before (a win on a level just begun) is cut short here.
    placeBars(Bars::Away);
    hideStars();
    if (game_.Win) {
        game_.Win->setActive(true); // its cover takes every press meant for the map
    }
    for (FadeGroup* g : {game_.ItemUI, game_.GameplayUI}) {
        if (g) {
            FadeGroup* fade = g;
            w.tweens().floatTo(
                g->node().handle(), [fade] { return fade->alpha(); },
                [fade](float a) { fade->setAlpha(a); }, 0, kControlsFadeOut);
        }
    }
    lightMachine();
    game_.playSound(kFanfareSound);
    routine_ = w.routines().start(&game_, run());
}

void WinCelebration::stop() {
    World& w = game_.world();
    w.routines().stop(routine_);
    routine_ = {};
    killTweens(w, game_.Win_shadow_top);
    killTweens(w, game_.Win_shadow_bottom);
    showBars();
    // The map holder's tweens are ended only while the glide is this class's own; otherwise they
    // belong to someone else and run on.
    if (view_ == View::Gliding) {
        killTweens(w, game_.mapHolder);
    }
    view_ = View::NotMoved;
    // From here followScreen() no longer moves the bars: they stay where they were cut off until
    // someone places them.
    bars_ = Bars::NotPlaced;
    hideStars();
    dimMachine();
}

// With three stars earned, the light fades and the bars start at about 1.0 s, the stars come at
// 1.4, 1.7 and 2.0 s, and the routine ends at about 2.3 s, one gap after the last star.
Routine WinCelebration::run() {
    co_await WaitForSeconds(kLightTime);
    forEachGlow(game_.buildingGames, [this](Image& glow) {
        if (glow.node().activeSelf()) {
            Node* n = &glow.node();
            glowTo(game_.world(), glow, 0, kGlowOut).onComplete([n] { n->setActive(false); });
        }
    });
    closeBars();
    co_await WaitForSeconds(kFirstStar);
    // The clamp keeps every index passed to countStar() inside winStarNodes: five stars earned
    // with three nodes count in three.
    const int earned = std::clamp(game_.winStars(), 0, static_cast<int>(game_.winStarNodes.size()));
    const WaitForSeconds gap(kStarGap);
    for (int i = 0; i < earned; ++i) {
        countStar(i);
        co_await gap;
    }
}

void WinCelebration::lightMachine() {
    const std::vector<BuildingBase*>& buildings = game_.buildingGames;
    const std::size_t n = buildings.size();
    // Everything starts at 0, so a building that no link reaches counts as a source.
    depth_.assign(n, 0);
    // The longest way in from a source, in segments; a loop of links stops growing after as
    // many rounds as there are buildings.
    int deepest = 0;
    // One round may use depths raised earlier in the same round, so the list's order affects only
    // how many rounds are needed. Without a loop the depths settle, and the first round that
    // raises none ends the search.
    for (std::size_t round = 0; round < n; ++round) {
        bool grew = false;
        forEachLink(buildings, [&](std::size_t i, LineBase& line) {
            const std::size_t j = indexOf(buildings, line.to);
            // A source's link of 4 segments puts its end at 4, and a 3-segment link onward puts
            // the next building at 7. Where ways of 4 and 6 meet, 6 wins, so the light leaves a
            // building after its slowest input has arrived.
            const int via = depth_[i] + static_cast<int>(line.lines.size());
            if (j < n && via > depth_[j]) {
                depth_[j] = via;
                deepest = std::max(deepest, via);
                grew = true;
            }
        });
        if (!grew) {
            break;
        }
    }
    // At 5 segments deep, 0.8 / 5 = 0.16 is cut to 0.08 s a segment; at 20 deep each gets 0.04 s.
    // The inner max avoids dividing by zero when nothing is linked.
    const float step =
        std::min(kWaveStepMost, kWaveTime / static_cast<float>(std::max(deepest, 1)));
    World& w = game_.world();
    forEachLink(buildings, [&](std::size_t i, LineBase& line) {
        for (std::size_t k = 0; k < line.lines.size(); ++k) {
            Image* glow = line.lines[k] ? line.lines[k]->glow : nullptr;
            if (!glow) {
                continue;
            }
            // Alpha goes to 0 before the node is switched on, so a glow does not show at full
            // strength while its delay runs.
            glow->color.a = 0;
            glow->node().setActive(true);
            const float at = static_cast<float>(depth_[i] + static_cast<int>(k)) * step;
            // A link whose end is not in the list adds nothing to `deepest`, so its segments could
            // fall after the wave; the min holds them to it. The last fade-in is then due at 0.8 +
            // 0.12 = 0.92 s, before run() starts the fade-out at 1.0 s.
            glowTo(w, *glow, 1, kGlowIn).delay(std::min(at, kWaveTime));
        }
    });
}

void WinCelebration::dimMachine() {
    World& w = game_.world();
    forEachGlow(game_.buildingGames, [&w](Image& glow) {
        killTweens(w, &glow.node());
        glow.node().setActive(false);
    });
}

void WinCelebration::closeBars() {
    const WinBarPlaces at = barPlaces();
    World& w = game_.world();
    // While this is set followScreen() leaves the bars to their tweens. A layout that changes
    // during the slide is taken up at the end, when placeBars() reads the places afresh.
    bars_ = Bars::Closing;
    // With less motion the bars stand closed at once (their slides are for show) and fade
    // in over the same second instead.
    if (w.presentation().reducedMotion) {
        for (Node* bar : {game_.Win_shadow_top, game_.Win_shadow_bottom}) {
            if (FadeGroup* g = bar ? bar->getComponent<FadeGroup>() : nullptr) {
                g->setAlpha(0);
                fadeTo(w, *g, 1, kBarCloseTime);
            }
        }
    }
    frameView(true);
    if (Node* top = game_.Win_shadow_top) {
        anchoredYTo(w, *top, at.topClosed, kBarCloseTime).ease(Ease::OutCubic);
    }
    // Both bars end in the same frame: at rest from then on, wherever the screen goes.
    const auto closed = [this] { placeBars(Bars::Closed); };
    if (Node* bottom = game_.Win_shadow_bottom) {
        anchoredYTo(w, *bottom, at.bottomClosed, kBarCloseTime)
            .ease(Ease::OutCubic)
            .onComplete(closed);
    } else {
        // With no bottom bar there is no tween to report the end, so the bars count as closed at
        // once.
        closed();
    }
}

void WinCelebration::showBars() {
    for (Node* bar : {game_.Win_shadow_top, game_.Win_shadow_bottom}) {
        if (FadeGroup* g = bar ? bar->getComponent<FadeGroup>() : nullptr) {
            g->setAlpha(1);
        }
    }
}

// Any state but Closed puts the bars at their open places. placedAt_ keeps the whole set of places
// for followScreen() to compare with.
void WinCelebration::placeBars(Bars bars) {
    bars_ = bars;
    showBars();
    const WinBarPlaces at = barPlaces();
    const bool closed = bars == Bars::Closed;
    if (Node* top = game_.Win_shadow_top) {
        top->setAnchoredPosition({0, closed ? at.topClosed : at.topOpen});
    }
    if (Node* bottom = game_.Win_shadow_bottom) {
        bottom->setAnchoredPosition({0, closed ? at.bottomClosed : at.bottomOpen});
    }
    placedAt_ = at;
}

void WinCelebration::followScreen() {
    const bool shown = game_.Win && game_.Win->activeInHierarchy();
    const bool held = bars_ == Bars::Away || bars_ == Bars::Closed;
    if (shown && held && barPlaces() != placedAt_) {
        placeBars(bars_);
    }
    // A change during a glide waits: once the glide ends the view is Framed, the areas differ and
    // the view cuts to the new pose.
    if (shown && view_ == View::Framed) {
        const Box open = openArea();
        if (open.min != framedFor_.min || open.max != framedFor_.max ||
            game_.restMapScale != framedAtRest_) {
            frameView(false);
        }
    }
}

Box WinCelebration::openArea() const {
    const Node* canvas = game_.canvas;
    const Node* win = game_.Win;
    const Node* top = game_.Win_shadow_top;
    const Node* bottom = game_.Win_shadow_bottom;
    if (!canvas || !win || !top || !bottom) {
        return {};
    }
    // Each seam where its bar closes, from the bar's anchor in the banner.
    const WinBarPlaces at = barPlaces();
    // Uses the closed places, not where the bars are now, so the area is already final while they
    // still slide. For a bar anchored at mid-height of a centred banner 1920 tall, -960 + 960 + y
    // leaves just y, which then goes through world space to the canvas.
    const auto seam = [&](const Node& bar, float y) {
        const Vec2 anchor{win->rectMin().x + win->size.x * bar.anchor.x,
                          win->rectMin().y + win->size.y * bar.anchor.y + y};
        return canvas->worldToLocal(win->localToWorld(anchor)).y;
    };
    Rect across{canvas->size * -0.5f, canvas->size * 0.5f};
    if (const auto* c = canvas->getComponent<Canvas>()) {
        across = c->safeRect();
    }
    Box open{{across.min.x, seam(*bottom, at.bottomClosed)},
             {across.max.x, seam(*top, at.topClosed)}};
    open.min = open.min + Vec2{kFrameMargin, kFrameMargin};
    open.max = open.max - Vec2{kFrameMargin, kFrameMargin};
    // On a small canvas the margins can turn the box inside out; callers then get the same default
    // Box as when a node is missing.
    return open.empty() ? Box{} : open;
}

float WinCelebration::viewMoveTime() const {
    const bool less =
        game_.world().presentation().reducedMotion || (reducedMotion && reducedMotion());
    return less ? 0.0f : kViewGlideTime;
}

void WinCelebration::frameView(bool glide) {
    World& w = game_.world();
    if (view_ == View::Gliding) {
        killTweens(w, game_.mapHolder);
    }
    // Recorded before the pose is asked for: without a pose the view still counts as Framed, and
    // followScreen() tries again only when the area or resting zoom changes, not every frame.
    framedFor_ = openArea();
    framedAtRest_ = game_.restMapScale;
    view_ = View::Framed;
    const std::optional<RestPose> to = game_.winPose();
    if (!to || !game_.mapHolder) {
        return;
    }
    const float seconds = glide ? viewMoveTime() : 0.0f;
    if (seconds <= 0) {
        game_.showMapPose(*to);
        return;
    }
    glideFrom_ = game_.mapPose();
    glideTo_ = *to;
    glide_ = 0;
    view_ = View::Gliding;
    w.tweens()
        .floatTo(
            game_.mapHolder->handle(), [this] { return glide_; },
            [this](float t) {
                glide_ = t;
                const float s = glideFrom_.scale + (glideTo_.scale - glideFrom_.scale) * t;
                // The map point at the middle of the area moves on a straight line: the
                // machine neither swings out nor in while it shrinks.
                const Vec2 centre = framedFor_.centre();
                // Undoes the pose to find which map point lies under the area's centre, so neither
                // scale may be 0. With the centre at 400, scale 1 to 0.5 and both positions 0, the
                // points are 400 and 800; at t = 0.5 the scale is 0.75, the point 600 and the
                // position 400 - 450 = -50.
                const Vec2 fromAt = (centre - glideFrom_.position) / glideFrom_.scale;
                const Vec2 toAt = (centre - glideTo_.position) / glideTo_.scale;
                const Vec2 at = fromAt + (toAt - fromAt) * t;
                game_.showMapPose({s, centre - at * s});
            },
            1, seconds)
        .ease(Ease::OutCubic)
        .onComplete([this] { view_ = View::Framed; });
}

// A missing node leaves starsShown_ as it was, but the next star sets it from its own index: with
// the middle of three nodes missing it reads 1, 1, 3.
void WinCelebration::countStar(int index) {
    Node* star = game_.winStarNodes[static_cast<std::size_t>(index)];
    if (!star) {
        return;
    }
    star->setActive(true);
    star->setLocalScale({0, 0, 1});
    game_.world().tweens().localScale(*star, {1, 1, 1}, kStarPop).ease(Ease::OutBack).forShow();
    starsShown_ = index + 1;
}

void WinCelebration::hideStars() {
    for (Node* star : game_.winStarNodes) {
        if (star) {
            // Ends a pop cut short. The scale it leaves behind does not matter, as countStar()
            // starts again from 0.
            killTweens(game_.world(), star);
            star->setActive(false);
        }
    }
    starsShown_ = 0;
}

} // namespace glyph
