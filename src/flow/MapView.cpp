#include "flow/MapView.h"

#include "platform/core/Input.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "player/UserModel.h"
#include "rules/GameplayConfig.h"
#include "screens/KeyBindings.h"

#include <algorithm>
#include <cmath>

namespace glyph {

namespace {

// One wheel notch zooms in (away from the user) or out by this factor.
constexpr float kWheelZoomStep = 1.1f;
// A frame longer than this (a hitch) pans no further: the map must not jump.
constexpr float kLongestKeyFrame = 0.1f;
// The map may be moved this much further up than down.
constexpr float kExtraUp = 200;

// Written without std::clamp: a scale below 1 makes the lower limit pass the upper one,
// and the map then rests at the upper.
float limit(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}

float limitScale(float s) {
    return limit(s, GameplayConfig::ZoomClamp.x, GameplayConfig::ZoomClamp.y);
}

} // namespace

void MapView::rest(const Holders& h) const {
    if (!h.map) {
        return;
    }
    if (restPoseSource) {
        if (const std::optional<RestPose> pose = restPoseSource()) {
            show(h, *pose);
            return;
        }
    }
    float s = 1;
    if (baseMapScaleSource) {
        s = baseMapScaleSource();
    } else if (UserModel::Instance) {
        s = UserModel::Instance->userData.BaseMapScale;
    }
    h.map->setLocalPosition(GameplayConfig::MapBasePos);
    h.map->setLocalScale({s, s, s});
    if (h.drag) {
        h.drag->setLocalPosition(GameplayConfig::MapBasePos);
        h.drag->setLocalScale(h.map->localScale());
    }
}

void MapView::show(const Holders& h, const RestPose& pose) {
    if (!h.map) {
        return;
    }
    const float r = limitScale(pose.scale);
    h.map->setLocalScale({r, r, r});
    if (h.drag) {
        h.drag->setLocalScale(h.map->localScale());
    }
    placeMap(h, pose.position, r);
}

RestPose MapView::pose(const Holders& h) {
    if (!h.map) {
        return {};
    }
    return {h.map->localScale().x, h.map->anchoredPosition()};
}

void MapView::update(World& world, const Holders& h, const Input& input, bool dialogOpen) {
    if (input.touchCount() >= 1) {
        const Touch& t0 = input.touch(0);
        switch (t0.phase) {
        case TouchPhase::Began:
            if (isHitGameplayMap(raycastAt(world, t0.position))) {
                isMouse0Down = true;
            }
            break;
        case TouchPhase::Ended:
            isMouse0Down = false;
            break;
        default:
            if (isMouse0Down) {
                panMap(h, t0.deltaPosition);
            }
            // A touch the system took away (focus lost) ends the pan after its last move:
            // left on, the next press anywhere, a toolbar building too, would pan the map.
            if (t0.phase == TouchPhase::Canceled) {
                isMouse0Down = false;
            }
            break;
        }
    }

    if (input.touchCount() >= 2) {
        const Vec2 p0 = input.touch(0).position;
        const Touch& t1 = input.touch(1);
        switch (t1.phase) {
        case TouchPhase::Began:
            isMouse0Down = false;
            isMouse1Down = true;
            mapBaseScale = h.map->localScale().x;
            baseTouchDistance = distance(p0, t1.position);
            break;
        case TouchPhase::Ended:
            isMouse1Down = false;
            break;
        default:
            if (isMouse1Down) {
                pinchMap(h, distance(p0, t1.position));
            }
            if (t1.phase == TouchPhase::Canceled) {
                isMouse1Down = false;
            }
            break;
        }
    }

    if (input.wheel() != 0) {
        wheelZoomMap(world, h, input.wheel(), input.wheelPosition());
    }
    keyboardMap(world, h, input, dialogOpen);
}

void MapView::keyboardMap(World& world, const Holders& h, const Input& input, bool dialogOpen) {
    // A press on a building or a control is in progress: moving the map now would carry a
    // dragged copy away from the pointer.
    if ((input.touchCount() > 0 && !isMouse0Down) || dialogOpen) {
        return;
    }
    if (actionPressed(input, GameAction::RestView)) {
        rest(h);
        return;
    }
    const int zoom = (actionPressed(input, GameAction::ZoomIn) ? 1 : 0) -
                     (actionPressed(input, GameAction::ZoomOut) ? 1 : 0);
    if (zoom != 0) {
        const float old = h.map->localScale().x;
        zoomMapAbout(h, limitScale(old * std::pow(kWheelZoomStep, static_cast<float>(zoom))),
                     screenCentre(h));
    }
    auto held = [&](GameAction a) { return actionHeld(input, a) ? 1.0f : 0.0f; };
    // The keys move the view: left shows what lies left, so the map goes right.
    const Vec2 direction{held(GameAction::PanLeft) - held(GameAction::PanRight),
                         held(GameAction::PanDown) - held(GameAction::PanUp)};
    if (direction.x != 0 || direction.y != 0) {
        const float dt = std::min(world.time().realDeltaTime, kLongestKeyFrame);
        panMap(h, direction * (kKeyPanPixelsPerSecond * dt));
    }
}

Vec2 MapView::screenCentre(const Holders& h) {
    // The canvas sits at the centre of the screen.
    if (h.canvas) {
        return h.canvas->worldPosition().xy();
    }
    return Canvas::kReferenceResolution * 0.5f;
}

bool MapView::isHitGameplayMap(const std::vector<RaycastHit>& r) {
    return !r.empty() && r.front().tag == "GameplayMap";
}

const std::vector<RaycastHit>& MapView::raycastAt(World& world, Vec2 screenPoint) {
    world.events().raycastAll(screenPoint, hits_);
    return hits_;
}

void MapView::placeMap(const Holders& h, Vec2 anchored, float s) {
    const float maxX = GameplayConfig::MaxMoveMap.x + GameplayConfig::MaxSize.x * (s - 1);
    const float maxY = GameplayConfig::MaxMoveMap.y + GameplayConfig::MaxSize.y * (s - 1);
    const Vec2 p{limit(anchored.x, -maxX, maxX), limit(anchored.y, -maxY, maxY + kExtraUp)};
    h.map->setAnchoredPosition(p);
    if (h.drag) {
        h.drag->setAnchoredPosition(p);
    }
}

void MapView::panMap(const Holders& h, Vec2 pixels) {
    // Pixels into the canvas's units, so the map stays under the finger on any screen.
    const float canvasScale = h.canvas ? h.canvas->worldScale().x : 1.0f;
    if (canvasScale == 0) {
        return;
    }
    placeMap(h, h.map->anchoredPosition() + pixels / canvasScale, h.map->localScale().x);
}

void MapView::pinchMap(const Holders& h, float touchDistance) {
    const float old = h.map->localScale().x;
    const float scale =
        baseTouchDistance != 0 ? limitScale(mapBaseScale * touchDistance / baseTouchDistance) : old;
    h.map->setLocalScale({scale, scale, scale});
    if (h.drag) {
        h.drag->setLocalScale(h.map->localScale());
    }
    // Scaling the pan with the map keeps the point at the holder's anchor in place.
    const Vec2 p = h.map->anchoredPosition();
    const float f = old != 0 ? (scale - old) / old : 0.0f;
    placeMap(h, p + p * f, scale);
}

void MapView::wheelZoomMap(World& world, const Holders& h, float notches, Vec2 screenPoint) {
    const Input& input = world.input();
    // A press on a building or a control is in progress: a zoom now would carry a dragged
    // copy away from the pointer.
    if (input.touchCount() > 0 && !isMouse0Down) {
        return;
    }
    // Only over the map (its backdrop, its buildings or links), not over the toolbar or a
    // dialog above it.
    const std::vector<RaycastHit>& hits = raycastAt(world, screenPoint);
    if (hits.empty() || !hits.front().node || !hits.front().node->isDescendantOf(h.map)) {
        return;
    }
    const float old = h.map->localScale().x;
    zoomMapAbout(h, limitScale(old * std::pow(kWheelZoomStep, notches)), screenPoint);
}

void MapView::zoomMapAbout(const Holders& h, float scale, Vec2 screenPoint) {
    const float old = h.map->localScale().x;
    if (scale == old || old == 0) {
        return;
    }
    // The map point under the pointer stays there: the pointer, seen from the map's
    // parent, keeps its offset from the map's origin in map units.
    const Node* parent = h.map->parent();
    const Vec2 pointer = parent ? parent->worldToLocal(screenPoint) : screenPoint;
    const Vec2 origin = h.map->localPosition().xy();
    const Vec2 moved = pointer - (pointer - origin) * (scale / old);
    h.map->setLocalScale({scale, scale, scale});
    if (h.drag) {
        h.drag->setLocalScale(h.map->localScale());
    }
    placeMap(h, h.map->anchoredPosition() + (moved - origin), scale);
}

} // namespace glyph
