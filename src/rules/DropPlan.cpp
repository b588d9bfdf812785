/*
 * Turns drop outcomes and refusal reasons into fixed text, with captions for the player and short
 * names for dumps. The functions return views of string literals, which stay valid for the whole
 * program.
 */
#include "rules/DropPlan.h"

namespace glyph {

std::string_view refusalCaption(DropRefusal refusal) {
    switch (refusal) {
    case DropRefusal::None:
        return "";
    case DropRefusal::OutsideMap:
        return "Outside the map";
    case DropRefusal::SpotTaken:
        return "That spot is taken";
    // Also covers LinkResult::NoOutput, which refusalOf() maps to NoTarget by its default case.
    case DropRefusal::NoTarget:
        return "Nothing to link to here";
    case DropRefusal::NoFreeInput:
        return "No free input";
    case DropRefusal::Loop:
        return "That would close a loop";
    // Unlike the other reasons, this one accompanies a drop of kind Cut: release() shows it after
    // the link is gone.
    case DropRefusal::FeedsThis:
        return "That output already feeds\nthis building: link cut";
    }
    return "";
}

std::string_view movedBesidePortCaption() {
    return "Moved: drop it on the\nbuilding itself to link";
}

std::string_view dropKindName(DropKind kind) {
    switch (kind) {
    case DropKind::None:
        return "none";
    case DropKind::Click:
        return "click";
    case DropKind::Delete:
        return "delete";
    case DropKind::Move:
        return "move";
    case DropKind::Link:
        return "link";
    case DropKind::Cut:
        return "cut";
    case DropKind::Refused:
        return "refused";
    }
    // Reached only by a value outside the enumerators, such as a cast integer, which then reads
    // like None.
    return "none";
}

std::string_view refusalName(DropRefusal refusal) {
    switch (refusal) {
    case DropRefusal::None:
        return "none";
    case DropRefusal::OutsideMap:
        return "outside the map";
    case DropRefusal::SpotTaken:
        return "spot taken";
    case DropRefusal::NoTarget:
        return "no target";
    case DropRefusal::NoFreeInput:
        return "no free input";
    case DropRefusal::Loop:
        return "loop";
    case DropRefusal::FeedsThis:
        return "feeds this";
    }
    return "none";
}

} // namespace glyph
