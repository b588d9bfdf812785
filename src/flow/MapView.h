#pragma once

#include "flow/RestView.h"
#include "platform/core/Vec.h"
#include "platform/ui/Raycast.h"

#include <functional>
#include <optional>
#include <vector>

namespace glyph {

class Input;
class Node;
class World;

// The map view of a level: one finger pans, two fingers zoom, the mouse wheel zooms about
// the pointer, the keys pan, zoom and rest it, always within the zoom clamp and the pan
// limits (which widen as the map grows, with 200 more room upward). The drag holder is kept
// on the map's position and scale, so a dragged copy lines up with the map.
//
// The game manager owns it and says when input counts (a level playing, the first tutorial
// not running) by calling update.
class MapView {
public:
    // What the view moves, from the manager's scene parts.
    struct Holders {
        Node* map = nullptr;          // pan and zoom target
        Node* drag = nullptr;         // dragged copies' parent, kept in step
        const Node* canvas = nullptr; // the UI root: pixels into its units
    };

    bool isMouse0Down = false;   // a one-finger pan is in progress
    bool isMouse1Down = false;   // a two-finger zoom is in progress
    float mapBaseScale = 1;      // the map's scale when the current zoom began
    float baseTouchDistance = 0; // the fingers' distance in pixels when the zoom began
    // Where the view's resting scale comes from; unset, the player record's
    // `BaseMapScale` (scale 1 without a record).
    std::function<float()> baseMapScaleSource;
    // Where a level's resting view comes from: the scale and position that show its room
    // on the screen in use. Unset, or answering nothing (no level), the view rests at
    // `MapBasePos` and the base scale.
    std::function<std::optional<RestPose>()> restPoseSource;
    // Arrow keys and W A S D pan at this speed; + and - zoom a wheel notch, 0 rests the
    // view. No key moves the map while a dialog is open.
    static constexpr float kKeyPanPixelsPerSecond = 1000;

    // One frame of input; `dialogOpen` keeps the keys off the map.
    void update(World& world, const Holders& h, const Input& input, bool dialogOpen);
    // Puts the view back to its resting position and scale.
    void rest(const Holders& h) const;
    // Shows the map at `pose` (its scale within the zoom clamp, its place within the pan
    // limits), the drag holder with it.
    static void show(const Holders& h, const RestPose& pose);
    // The map's scale and anchored position now.
    static RestPose pose(const Holders& h);
    // A level stopped: no pan goes on into the next.
    void endPan() { isMouse0Down = false; }

private:
    static bool isHitGameplayMap(const std::vector<RaycastHit>& r);
    const std::vector<RaycastHit>& raycastAt(World& world, Vec2 screenPoint);
    void panMap(const Holders& h, Vec2 pixels);
    void pinchMap(const Holders& h, float touchDistance);
    void wheelZoomMap(World& world, const Holders& h, float notches, Vec2 screenPoint);
    // Scales the map to `scale` (already within the clamp), the map point under
    // `screenPoint` staying there unless the pan limit holds the map back.
    void zoomMapAbout(const Holders& h, float scale, Vec2 screenPoint);
    void keyboardMap(World& world, const Holders& h, const Input& input, bool dialogOpen);
    static Vec2 screenCentre(const Holders& h);
    // Places both holders, the map's anchored position limited to the pan limits at
    // scale `s`.
    static void placeMap(const Holders& h, Vec2 anchored, float s);

    std::vector<RaycastHit> hits_;
};

} // namespace glyph
