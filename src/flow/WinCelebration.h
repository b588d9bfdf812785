#pragma once

#include "flow/RestView.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineHandle.h"

#include <functional>
#include <optional>
#include <vector>

namespace glyph {

class GameManager;

// Where the win banner's two bars stand, as the anchored y of each bar's seam from the
// middle of a canvas `height` units tall. Open, each bar lies just beyond its edge of the
// screen; closed, the top bar is a cap over the row of level controls and the bottom bar
// covers the screen from the middle down, so the finished machine stays in sight above it.
struct WinBarPlaces {
    float topOpen = 0;
    float topClosed = 0;
    float bottomOpen = 0;
    float bottomClosed = 0;
    // Closed while the picture's line shows under the buttons: higher by the line's room.
    float bottomClosedWithLine = 0;

    bool operator==(const WinBarPlaces&) const = default;
};
// The places on a canvas `height` units tall with no screen insets and a cap of
// WinCelebration::kCapHeight, for a manager whose screen has not laid the banner out.
WinBarPlaces winBarPlaces(float canvasHeight);

// The payoff of a win, once the last letter has arrived: the machine lights up along its
// links, source to result, for about a second while the fanfare plays; then the banner's
// bars close (the top one to a cap, the bottom one up to the middle at most) while the view
// glides to show the whole machine between them, and the stars the win earned are counted
// in one by one. The manager starts it from the win test and stops
// it whenever a level starts or stops, so nothing of one level's win runs on into the next.
class WinCelebration {
public:
    explicit WinCelebration(GameManager& game) : game_(game) {}

    static constexpr float kCapHeight = 190;      // the top bar's cap, until a layout gives one
    static constexpr float kLightTime = 1.0f;     // the machine lit, before the bars close
    static constexpr float kWaveTime = 0.8f;      // the light's way from sources to results
    static constexpr float kWaveStepMost = 0.08f; // per segment, on a short machine
    static constexpr float kGlowIn = 0.12f;
    static constexpr float kGlowOut = 0.3f;
    static constexpr float kBarCloseTime = 1.0f; // OutCubic
    static constexpr float kBarOpenTime = 0.3f;  // InCubic, when the next level opens
    static constexpr float kFirstStar = 0.4f;    // after the bars begin to close
    static constexpr float kStarGap = 0.3f;
    static constexpr float kStarPop = 0.35f;      // OutBack
    static constexpr float kViewGlideTime = 0.5f; // OutCubic, ahead of the bars
    static constexpr float kFrameMargin = 24;     // canvas units around the framed machine

    // Shows the banner's layer with its bars open, lights the machine, plays the fanfare
    // and runs the rest of the payoff. Any earlier payoff or opening is stopped first.
    void start();
    // Stops the payoff where it is: no more stars, no bars moving, no light left on.
    void stop();
    // The payoff is still running (light, bars or stars to come).
    bool running() const;
    // Stars counted in so far on this win's banner.
    int starsShown() const { return starsShown_; }
    // The bars' places on the canvas as it is now: the screen's layout's, once it gave them.
    WinBarPlaces barPlaces() const;
    // The screen's layout hands over the bars' places whenever it lays the banner out: the
    // cap over its row of controls and the middle of its safe area move with the insets.
    void setBarPlaces(const WinBarPlaces& at) { laidOut_ = at; }
    // Once a frame: bars the payoff holds away or at rest keep their places when the
    // window or its layout changes (a bar on its way is left to its tween), and so does
    // the view that frames the machine between them.
    void followScreen();

    // The part of the canvas (canvas units about its centre) the closed bars leave open:
    // from the bottom bar's seam up to the cap's, across the safe area, kFrameMargin in.
    Box openArea() const;
    // Whether less motion is asked for beyond the player's setting (the world's
    // presentation), e.g. by a test; unset, it is not. Then the view cuts to the machine
    // instead of gliding.
    std::function<bool()> reducedMotion;
    // Seconds the view takes to frame the machine as the bars close: 0 is a cut.
    float viewMoveTime() const;
    // The view shows the machine between the bars: its glide is over (or it cut there).
    bool viewFramed() const { return view_ == View::Framed; }

private:
    Routine run();
    // Lights every link's segments in order along the machine: a segment lights when the
    // wave from the sources reaches it.
    void lightMachine();
    void dimMachine();
    void closeBars();
    // Moves the view to the game's win pose: gliding when `glide` (and no less motion is
    // asked for), else at once.
    void frameView(bool glide);
    void countStar(int index);
    void hideStars();

    // The bars as the payoff placed them: not its own (no payoff, or the next level's
    // banner opening), away while the machine is lit, closing, or closed at rest.
    enum class Bars { NotPlaced, Away, Closing, Closed };
    void placeBars(Bars bars);
    // Both bars fully seen (a fade cut short leaves none half seen).
    void showBars();

    GameManager& game_;
    RoutineHandle routine_;
    Bars bars_ = Bars::NotPlaced;
    std::optional<WinBarPlaces> laidOut_;
    WinBarPlaces placedAt_;  // the places the bars were last put at
    std::vector<int> depth_; // segments from a source to each building, the longest way
    // The view as the payoff moves it: not its own, on its way to the machine, framing it.
    enum class View { NotMoved, Gliding, Framed };
    View view_ = View::NotMoved;
    Box framedFor_;          // the open part the view was framed for ...
    float framedAtRest_ = 0; // ... and the resting zoom it kept to
    RestPose glideFrom_;     // the view where the glide began ...
    RestPose glideTo_;       // ... and where it ends
    float glide_ = 0;        // 0 to 1 along it
    int starsShown_ = 0;
};

} // namespace glyph
