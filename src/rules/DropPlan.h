#pragma once

#include "platform/core/Vec.h"

#include <string_view>

namespace glyph {

class BuildingBase;
class BuildingLink;
class Node;

// What the link rules would do with a drop of one building on another, worked out without
// changing anything, so the drag can show it and the drop does exactly that.
enum class LinkResult {
    Linked,      // a new link to `port`
    Cut,         // dropped again on the building it feeds: `line` is cut
    CutReverse,  // dropped on the building that feeds it: `line` (theirs) is cut
    NoTarget,    // nothing to link to
    NoOutput,    // this building sends nothing
    Loop,        // the link would close a loop of links
    NoFreeInput, // every input port of the target is taken
};

struct LinkPlan {
    LinkResult result = LinkResult::NoTarget;
    BuildingBase* target = nullptr;
    BuildingLink* line = nullptr; // the link a cut takes away
    Node* port = nullptr;         // the port a new link takes
};

// Why a drop is refused, in the player's terms; each has a caption.
enum class DropRefusal {
    None,        // no reason to tell (a toolbar building dropped back on the toolbar)
    OutsideMap,  // the building would stand outside the map
    SpotTaken,   // a toolbar building dropped on a building or a guide
    NoTarget,    // nothing to link to there
    NoFreeInput, // the building under it has no free input
    Loop,        // the link would close a loop
    FeedsThis,   // the building under it already feeds this one (that link is cut)
};

// What releasing the finger would do now, in the order the release routine tries.
enum class DropKind {
    None,    // no press under way
    Click,   // a short press on a map building
    Delete,  // over the delete zone (a map building goes; a toolbar one goes back)
    Move,    // the building moves (or a toolbar copy is placed) to `at`
    Link,    // a link to `target`'s `port`
    Cut,     // `line` is cut (`refusal` FeedsThis when it was the target's link to this)
    Refused, // shaken with the error sound; `refusal` says why
};

struct DropPlan {
    DropKind kind = DropKind::None;
    DropRefusal refusal = DropRefusal::None;
    Vec3 at;                        // the snapped drop position (map coordinates)
    Vec2 size;                      // the dropped building's footprint
    BuildingBase* target = nullptr; // the building a link, cut or refused link is about
    BuildingLink* line = nullptr;   // the link a cut takes away
    Node* port = nullptr;           // the port a link takes, or the port a cut frees
    bool onPort = false; // a move with the finger on another building's port: no link there
};

// The caption a refused drop shows, in plain words; empty for None.
std::string_view refusalCaption(DropRefusal refusal);
// The caption of a move whose finger was on another building's port, not on its body.
std::string_view movedBesidePortCaption();
// The name a plan's kind and refusal go by in dumps ("link", "no free input", ...).
std::string_view dropKindName(DropKind kind);
std::string_view refusalName(DropRefusal refusal);

} // namespace glyph
