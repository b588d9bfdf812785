#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Vec.h"
#include "rules/DropPlan.h"

#include <array>
#include <string>

namespace glyph {

class FadeGroup;
class Image;
class Node;
class TextLabel;

// What a drag shows on the map before the finger lifts, and what a refused drop says after:
// the building a drop would link to framed with the port it would take ringed, the spot a
// move would land on framed, and a short caption near a refused drop saying why.
class DropFeedback {
public:
    // A rectangle outline: four bars and a faint fill, each a plain coloured image.
    struct Frame {
        Node* root = nullptr;
        Image* fill = nullptr;
        std::array<Image*, 4> bars{}; // top, bottom, left, right
    };

    // --- scene parts (from the scene); each may be missing ---
    Frame targetFrame;        // around the building a drop would link to (or cut from)
    Node* portRing = nullptr; // on the port the link would take (or the cut would free)
    Frame spotFrame;          // the footprint a move or placing would land on
    Node* caption = nullptr;  // a refused drop's caption, on the map above the building
    FadeGroup* captionFade = nullptr;
    TextLabel* captionText = nullptr;
    Node* captionPlate = nullptr;

    // How long a caption shows, and the last part of it in which it fades.
    static constexpr float kCaptionSeconds = 2.2f;
    static constexpr float kCaptionFadeSeconds = 0.5f;
    static constexpr float kCaptionFont = 46; // canvas units: about 15 dp
    static constexpr float kCaptionLift = 30; // canvas units between the building and it

    // Shows what letting go would do now; kind None hides every mark.
    void show(const DropPlan& plan);
    // A caption for a refused drop (or a move that did not link) near `plan.at`.
    void say(const DropPlan& plan);
    // Times the caption and keeps it upright and the same size on screen over the map.
    void update(float dt, const Node* map, const Node* canvas);
    // Everything hidden: a level starts or stops.
    void clear();

    // --- what is shown, for the dump ---
    const DropPlan& shown() const { return shown_; }
    Handle shownTarget() const { return shownTarget_; }
    bool captionShown() const;
    const std::string& captionLine() const { return captionLine_; }
    Vec3 captionAt() const { return captionAt_; }

private:
    void placeFrame(Frame& frame, Vec3 centre, Vec2 size, Color colour);
    static void hide(Frame& frame);

    DropPlan shown_;
    Handle shownTarget_;
    std::string captionLine_;
    Vec3 captionAt_;    // map point the caption stands over (the building's top edge)
    Vec3 captionBelow_; // and the one it hangs under near the top (the bottom edge)
    float captionAge_ = 0;
    const Node* map_ = nullptr; // the map and the canvas of the last update
    const Node* canvas_ = nullptr;
};

} // namespace glyph
