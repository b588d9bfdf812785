/*
 * Replays a parsed script on the headless backend, one frame at a time. The constructor turns each
 * event's time into a slot, the number of frames already run when it is applied, and sorts the
 * events by slot. Each advance() looks for a reason to stop, has fireDue move the gestures under
 * way and fire the events now due, then steps the backend. next_ only moves forward through the
 * schedule, while gestures_ carries taps and drags from frame to frame. The schedule holds indices
 * into script_, so its events must stay as they are after construction.
 */
#include "platform/headless/ScriptRunner.h"

#include "platform/core/Node.h"
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>
#include <cmath>

namespace glyph {

namespace {

constexpr double kFps = HeadlessBackend::kFramesPerSecond;
// Script times are decimal, so a time meant to be on a frame is rarely its exact double.
constexpr double kFrameSlack = 1e-6;

// Input has to be in place before the frame that should see it; the verbs listed here act on the
// result of a frame. A new verb counts as input unless it is added here.
bool isInput(ScriptVerb verb) {
    switch (verb) {
    case ScriptVerb::Dump:
    case ScriptVerb::Screenshot:
    case ScriptVerb::Quit:
        return false;
    default:
        return true;
    }
}

// `seconds` × 60 in frames: the whole frame it is on (within the slack), else the whole
// frame below or above it. Times come checked (at most kLongestSeconds); the bound only
// keeps any double a frame count.
double wholeFrames(double seconds, bool up) {
    // Written this way round so that NaN gives 0 as well as zero and negative times.
    if (!(seconds > 0)) {
        return 0;
    }
    // Up to 2^53 a double holds each whole number exactly, and the result fits the 64-bit counts
    // it is cast to.
    const double frames = std::min(seconds * kFps, 0x1p53);
    const double nearest = std::round(frames);
    // 0.01666667 s is 1.0000002 frames and counts as frame 1 in both directions; 0.02 s is 1.2
    // frames, 1 rounded down and 2 rounded up.
    if (std::fabs(frames - nearest) <= kFrameSlack) {
        return nearest;
    }
    return up ? std::ceil(frames) : std::floor(frames);
}

// The active node of that name drawn last (the topmost), or nullptr. Draw order is
// pre-order, children in order; an inactive node hides everything below it.
const Node* topmostNamed(const Node& at, const std::string& name) {
    // Only nodes below `at` are compared, so the root itself is never the answer.
    const Node* found = nullptr;
    for (const auto& c : at.children()) {
        if (!c->activeSelf()) {
            continue;
        }
        if (c->name == name) {
            found = c.get();
        }
        // A match further down replaces its parent's, being drawn over it, and a later sibling
        // replaces both.
        if (const Node* below = topmostNamed(*c, name)) {
            found = below;
        }
    }
    return found;
}

// Input at time t goes in before frame ceil(t × 60), i.e. after ceil(t × 60) − 1 frames.
std::uint64_t inputSlot(double t) {
    // Input at 1 s belongs to frame 60 and gets slot 59, while a dump at 1 s gets slot 60 and sees
    // its effect. At 0 s there is no earlier frame, and the test keeps 0 - 1 from wrapping around.
    const double first = wholeFrames(t, true);
    return first <= 1 ? 0 : static_cast<std::uint64_t>(first) - 1;
}

} // namespace

std::uint64_t ScriptRunner::framesUpTo(double seconds) {
    return static_cast<std::uint64_t>(wholeFrames(seconds, false));
}

ScriptRunner::ScriptRunner(HeadlessBackend& backend, Script script, std::optional<double> until)
    : backend_(backend), script_(std::move(script)) {
    // Reads script_, not the parameter, which has already been moved from. A script that ends at 2
    // s stops at frame 180.
    stopFrame_ = framesUpTo(until ? *until : script_.endTime() + 1.0);
    schedule_.reserve(script_.events.size());
    for (std::size_t i = 0; i < script_.events.size(); ++i) {
        const ScriptEvent& e = script_.events[i];
        schedule_.push_back({isInput(e.verb) ? inputSlot(e.time) : framesUpTo(e.time), i});
    }
    // Time order is not slot order: `1 dump f` followed by `1 tap P` gives slots 60 and 59. The
    // sort must be stable so that events sharing a slot keep the script's order.
    std::stable_sort(schedule_.begin(), schedule_.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.slot < b.slot; });
}

void ScriptRunner::run() {
    while (advance()) {
    }
}

bool ScriptRunner::advance() {
    if (finished_) {
        return false;
    }
    // Tested before anything fires, so events due after the game's own quit are dropped.
    if (backend_.world().quitRequested()) { // the game quit during the last frame
        finished_ = true;
        return false;
    }
    fireDue(backend_.frames());
    // The stop frame is tested after firing, so a dump timed exactly at the stop is still written.
    if (quitting_ || backend_.world().quitRequested() || backend_.frames() >= stopFrame_) {
        finished_ = true;
        return false;
    }
    backend_.step();
    return true;
}

void ScriptRunner::fireDue(std::uint64_t slot) {
    // Gestures under way first: their next step was due before anything new.
    std::size_t kept = 0;
    // Keeps the unfinished gestures by moving them to the front; `kept` never passes `i`, so no
    // gesture is overwritten before it is read.
    for (std::size_t i = 0; i < gestures_.size(); ++i) {
        const Gesture g = gestures_[i];
        const std::uint64_t step = slot - g.start;
        // A gesture is added after this loop has run, so its first step here is 1. A tap has 0
        // steps and lifts at once, which also keeps it from the division by zero below; a drag of
        // 30 steps moves at 1 to 30 and lifts at 31.
        if (step > g.steps) {
            backend_.fingerUp(g.finger);
            continue;
        }
        const double f = static_cast<double>(step) / static_cast<double>(g.steps);
        // The last move uses `to` itself, so rounding cannot leave the finger beside the target.
        // From 0,0 to 100,0 in 4 steps the x values are 25, 50, 75 and 100.
        backend_.fingerMove(
            g.finger, step == g.steps ? g.to : g.from + (g.to - g.from) * static_cast<float>(f));
        gestures_[kept++] = g;
    }
    gestures_.resize(kept);

    // Testing quitting_ each time drops events that follow a quit in the same slot.
    while (next_ < schedule_.size() && schedule_[next_].slot <= slot && !quitting_) {
        fire(script_.events[schedule_[next_].event], slot);
        ++next_;
    }
}

void ScriptRunner::skip(const ScriptEvent& e, const std::string& why) {
    backend_.world().log().error(script_.fileName + ":" + std::to_string(e.line) + ": " +
                                 toString(e.verb) + " skipped: " + why);
}

// Each way of finding no point logs through skip first, so callers only have to leave the event
// out.
std::optional<Vec2> ScriptRunner::resolve(const ScriptPoint& p, const ScriptEvent& e) {
    switch (p.kind) {
    case ScriptPoint::Kind::Screen:
        return p.xy;
    case ScriptPoint::Kind::Node: {
        const Node* node = backend_.world().find(p.path);
        if (!node) {
            skip(e, "no node \"" + p.path + "\"");
            return std::nullopt;
        }
        if (!node->activeInHierarchy()) {
            skip(e, "node \"" + p.path + "\" is not active");
            return std::nullopt;
        }
        return node->worldRectCenter();
    }
    case ScriptPoint::Kind::Map: {
        std::optional<Vec2> at;
        // The game may not have set the hook, and calling an empty std::function throws; an unset
        // hook is treated as having no map.
        if (backend_.hooks().mapToScreen) {
            at = backend_.hooks().mapToScreen(p.xy);
        }
        if (!at) {
            skip(e, "no map to place " + p.toString());
        }
        return at;
    }
    case ScriptPoint::Kind::Tool: {
        std::optional<Vec2> at;
        if (backend_.hooks().toolToScreen) {
            at = backend_.hooks().toolToScreen(p.tool);
        }
        if (!at) {
            skip(e, "no toolbar building " + p.toString());
        }
        return at;
    }
    case ScriptPoint::Kind::Name: {
        // The search passes over inactive nodes, so a hidden one and a missing one give the same
        // message, unlike with a path.
        const Node* node = topmostNamed(backend_.world().root(), p.path);
        if (!node) {
            skip(e, "no active node named \"" + p.path + "\"");
            return std::nullopt;
        }
        return node->worldRectCenter();
    }
    }
    return std::nullopt;
}

void ScriptRunner::fire(const ScriptEvent& e, std::uint64_t slot) {
    World& world = backend_.world();
    switch (e.verb) {
    case ScriptVerb::Down:
    case ScriptVerb::Down2:
        if (auto at = resolve(e.p, e)) {
            backend_.fingerDown(e.verb == ScriptVerb::Down ? 0 : 1, *at);
        }
        break;
    case ScriptVerb::Move:
    case ScriptVerb::Move2:
        if (auto at = resolve(e.p, e)) {
            backend_.fingerMove(e.verb == ScriptVerb::Move ? 0 : 1, *at);
        }
        break;
    case ScriptVerb::Up:
        backend_.fingerUp(0);
        break;
    case ScriptVerb::Up2:
        backend_.fingerUp(1);
        break;
    case ScriptVerb::Tap:
        if (auto at = resolve(e.p, e)) {
            backend_.fingerDown(0, *at);
            // No steps: the press is made now and fireDue lifts the finger in the next slot.
            gestures_.push_back({slot, 0, 0, *at, *at});
        }
        break;
    case ScriptVerb::Drag: {
        const auto from = resolve(e.p, e);
        if (!from) {
            break;
        }
        // Both ends are resolved before the press, so a missing Q does not leave the finger down.
        // Q stays where it was at the press, even if its node moves during the drag.
        const auto to = resolve(e.q, e);
        if (!to) {
            break;
        }
        // 0.5 s gives 30 moves. A very short drag rounds to 0 and is raised to 1 below, because
        // fireDue divides by this count.
        const double frames = std::round(std::min(e.seconds, kLongestSeconds) * kFps);
        backend_.fingerDown(0, *from);
        gestures_.push_back(
            {slot, std::max<std::uint64_t>(1, static_cast<std::uint64_t>(frames)), 0, *from, *to});
        break;
    }
    case ScriptVerb::KeyBack:
        world.input().backKey();
        break;
    case ScriptVerb::KeyPress:
        // Let go before the frame: the input still reports it held for that one frame.
        world.input().keyDown(e.key, e.mods);
        world.input().keyUp(e.key);
        break;
    case ScriptVerb::KeyDown:
        world.input().keyDown(e.key);
        break;
    case ScriptVerb::KeyUp:
        world.input().keyUp(e.key);
        break;
    case ScriptVerb::Pause:
        world.setAppPaused(true);
        break;
    case ScriptVerb::Resume:
        world.setAppPaused(false);
        break;
    case ScriptVerb::Quit:
        world.quit();
        quitting_ = true;
        break;
    case ScriptVerb::Dump:
        backend_.writeDump(e.file);
        break;
    case ScriptVerb::Screenshot:
        // A missing hook is only a warning and a failed write an error; the run goes on after
        // either.
        if (!backend_.hooks().screenshot) {
            world.log().warning("screenshot not available");
        } else if (std::string error; !backend_.hooks().screenshot(e.file, error)) {
            // The hook's own error names the file, so the name is added only when that text is
            // empty.
            world.log().error(error.empty() ? "screenshot " + e.file + " could not be written"
                                            : "screenshot: " + error);
        }
        break;
    }
}

} // namespace glyph
