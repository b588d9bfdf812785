#pragma once

#include "platform/headless/Script.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace glyph {

class HeadlessBackend;

// Plays a script on a headless backend, frame by frame.
//
// The clock: frame n (the first is 1) is at n/60 s. Input events (down, move, up, tap,
// drag, key, pause, resume) at time t are applied just before the first frame whose time
// reaches t; snapshots and the end (dump, screenshot, quit) at time t are taken just after
// the last frame whose time does not pass t, so "1 dump f.json" sees frame 60 and every
// input event of time 1. A tap lifts on the frame after its press; a drag presses on its
// frame, moves once per frame for round(SECONDS × 60) frames (at least one) in a straight
// line, the last move landing on Q, and lifts on the frame after.
//
// Points on nodes and on the map are resolved when their event fires; one that cannot be
// resolved skips its event with an error line in the log.
class ScriptRunner {
public:
    // Without `until` the run stops one second after the script's end (Script::endTime).
    ScriptRunner(HeadlessBackend& backend, Script script, std::optional<double> until = {});

    // Runs until the stop time, the script's quit or the game's own quit.
    void run();
    // Applies what is due, then runs one frame; false once the run is over.
    bool advance();
    bool finished() const { return finished_; }
    std::uint64_t stopFrame() const { return stopFrame_; }

    // How many frames have a time of at most `seconds` (a time within a millionth of a
    // frame of a frame's time is on it): 0.15 is 9 frames, 1000 is 60000.
    static std::uint64_t framesUpTo(double seconds);

private:
    struct Scheduled {
        std::uint64_t slot; // applied after this many frames
        std::size_t event;  // index in the script
    };
    // A tap or a drag under way: pressed at `start`, then `steps` moves (none for a tap),
    // one per frame, then the lift.
    struct Gesture {
        std::uint64_t start;
        std::uint64_t steps;
        int finger;
        Vec2 from;
        Vec2 to;
    };

    void fireDue(std::uint64_t slot);
    void fire(const ScriptEvent& e, std::uint64_t slot);
    std::optional<Vec2> resolve(const ScriptPoint& p, const ScriptEvent& e);
    void skip(const ScriptEvent& e, const std::string& why);

    HeadlessBackend& backend_;
    Script script_;
    std::vector<Scheduled> schedule_;
    std::size_t next_ = 0;
    std::vector<Gesture> gestures_;
    std::uint64_t stopFrame_ = 0;
    bool quitting_ = false;
    bool finished_ = false;
};

} // namespace glyph
