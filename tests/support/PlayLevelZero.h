#pragma once

// The first level won with two finger drags on the headless backend, at whatever screen
// size it runs: the supply from toolbar building 0 to map (0, -50), where the first
// level's tutorial wants it, then a link: a drag from the supply onto the result (a press
// on a building drags it; let go over another building, it links to it instead).
// The screen points it used come back, so the same drags can be replayed elsewhere.

#include "platform/headless/HeadlessBackend.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace glyph::test {

// Screen points in pixels, origin bottom-left as the scene has them.
struct Drag {
    Vec2 from;
    Vec2 to;
};

struct LevelZeroPlay {
    Drag supply; // toolbar building 0 to the map
    Drag link;   // from the supply onto the result
};

inline constexpr Vec2 kLevelZeroSupplyAt{0, -50};

// Frames a drag rests on its end point before the lift.
inline constexpr int kHoldFrames = 30;

// One finger drag moved over a few frames, as a mouse moves, then the drop settles.
inline void dragOnBackend(HeadlessBackend& b, const Drag& d) {
    constexpr int kSteps = 12;
    b.fingerDown(0, d.from);
    b.step();
    for (int i = 1; i <= kSteps; ++i) {
        b.fingerMove(0, d.from + (d.to - d.from) * (static_cast<float>(i) / kSteps));
        b.step();
    }
    // The dragged copy trails the finger: held still, it catches up before the lift.
    for (int i = 0; i < kHoldFrames; ++i) {
        b.step();
    }
    b.fingerUp(0);
    for (int i = 0; i < 60; ++i) {
        b.step();
    }
}

// Plays level 0, which must be showing; nothing (with `why`) when a step finds no target
// or the level is not won two seconds after the link.
inline std::optional<LevelZeroPlay> playLevelZero(HeadlessBackend& b, std::string& why) {
    using nlohmann::json;
    const auto tool = b.hooks().toolToScreen(0);
    const auto drop = b.hooks().mapToScreen(kLevelZeroSupplyAt);
    if (!tool || !drop) {
        why = "no toolbar building 0 or no map";
        return std::nullopt;
    }
    LevelZeroPlay play;
    play.supply = {*tool, *drop};
    dragOnBackend(b, play.supply);

    const json map = b.dump()["map"];
    std::optional<Vec2> supply, result;
    for (const json& building : map["buildings"]) {
        const Vec2 at{building["position"][0].get<float>(), building["position"][1].get<float>()};
        if (building["kind"] == "BuildingResult") {
            result = at;
        } else if (building["kind"] == "BuildingSupply") {
            supply = at;
        }
    }
    if (!supply || !result) {
        why = "after the drop the map has no supply or no result: " + map.dump();
        return std::nullopt;
    }
    play.link = {*b.hooks().mapToScreen(*supply), *b.hooks().mapToScreen(*result)};
    dragOnBackend(b, play.link);
    for (int i = 0; i < 120; ++i) {
        b.step();
    }
    const json level = b.dump()["level"];
    if (level["won"] != true) {
        why = "level 0 is not won after the drags: " + level.dump() + " " + b.dump()["map"].dump();
        return std::nullopt;
    }
    return play;
}

} // namespace glyph::test
