/*
 * Holds the guided levels' lessons as constant tables and looks them up by level. Each lesson
 * gathers its steps, hints, pages and, on levels 1 and 2, the supplies placed beforehand; Tutorial
 * reads them through tutorialLesson and does the work. The tables depend on each other by
 * position: links name buildings by the order they reach the map, hints name steps by index, and
 * tutorialPage counts pages in level order. Reordering one table therefore means changing those
 * that refer to it.
 */
#include "flow/TutorialLessons.h"

#include <array>

namespace glyph {

namespace {

// The toolbar, in order: supply, curve, flip, mirror, then in its second row the merges.
constexpr int kToolSupply = 0;
// These numbers index the manager's `buildingUIs`, so they have to follow the toolbar's order.
constexpr int kToolCurve = 1;
constexpr int kToolFlip = 2;
// The mirror takes index 3, which makes this the first building of the second row; the step that
// uses it sets `secondRow`.
constexpr int kToolMerge2 = 4;

// Level 0: the supply onto its spot, then the player's own link to the result.
constexpr std::array<LessonStep, 2> kSteps0{{
    {.tool = kToolSupply, .building = "BuildingSupply", .spot = {0, -50, 0}},
    {.hidesToolbar = true}, // nothing more to take: the lesson is the link
}};
// The first number is the step a hint shows in. The order has to match the scene's `Tutorial_1`
// objects, which are paired with these by index.
constexpr std::array<LessonHint, 3> kHints0{{
    {0, true, {}, "Drag the supply building\nonto the map"},
    {0, false, {0, 0}, "Let go anywhere:\nit lands on the faded supply", true},
    {1, false, {0, 10}, "Link the supply to the result:\ndrop it onto the result"},
}};
constexpr std::array<LessonPage, 2> kPages0{{
    {"Your first building", "Drag the supply building from the toolbar\nonto the map. Drop it "
                            "anywhere:\nit moves to the spot marked\nfor it."},
    {"Link it up", "Drag the supply onto the result\nbuilding and let go: they link.\nThe level "
                   "is won when the result\ngets the letter it shows."},
}};

// Level 1: two supplies; the flip, then the merge, and the game links the line.
constexpr std::array<Vec3, 2> kSupplies1{{{-150, -50, 0}, {150, -50, 0}}};
// The two supplies take indices 0 and 1, so the flip, dropped first, is 2.
constexpr std::array<LessonLink, 1> kLinksFlip{{{0, 2}}}; // left supply -> flip
// Left supply -> flip -> merge's first input; right supply -> its second.
constexpr std::array<LessonLink, 3> kLinksMerge{{{0, 2}, {2, 3}, {1, 3}}};
// The merge step clears the earlier buildings' links before making its own, which is why
// `kLinksMerge` lists the supply-to-flip link of the first step again.
constexpr std::array<LessonStep, 2> kSteps1{{
    {.tool = kToolFlip, .building = "BuildingFlip", .spot = {-125, 150, 0}, .links = kLinksFlip},
    {.tool = kToolMerge2,
     .building = "BuildingMerge2",
     .spot = {0, 300, 0},
     .secondRow = true,
     .clearsPlayerLinks = true,
     .links = kLinksMerge},
}};
// The flip's text sits 50 above its guide, y 200 against the spot's 150; the merge's is moved to
// the side instead.
constexpr std::array<LessonHint, 4> kHints1{{
    {0, true, {}, "Drag the flip building\nonto the map"},
    {0,
     false,
     {-125, 200},
     "Let go anywhere: it lands on the faded\nflip, linked from the left supply",
     true},
    {1, true, {}, "Now drag the merge building\nonto the map"},
    // Beside the result standing above the merge's spot.
    {1,
     false,
     {115, 335},
     "It lands on the faded merge, joining\nboth lines; then link it to the result",
     true},
}};
// One page more than there are steps: the third is for the time after the last drop, when the step
// is -1 but the merge still has to be linked to the result.
constexpr std::array<LessonPage, 3> kPages1{{
    {"Turn a letter", "Drag the flip building onto the map.\nIt lands on its spot, linked\nfrom "
                      "the left supply. A flip turns\nthe letter that reaches it."},
    {"Join two letters", "Drag the merge building onto the map.\nIt lands on its spot; the "
                         "flip and\nthe right supply are linked into it."},
    {"Finish the line", "Drop the merge onto the result to link it.\nNot the letter it shows? "
                        "Tap the flip\nto turn the letter the other way."},
}};

// Level 2: one supply and the curve the game links from it.
constexpr std::array<Vec3, 1> kSupplies2{{{0, -50, 0}}};
// With a single supply at index 0, the curve is index 1.
constexpr std::array<LessonLink, 1> kLinksCurve{{{0, 1}}}; // supply -> curve
constexpr std::array<LessonStep, 1> kSteps2{{
    {.tool = kToolCurve,
     .building = "BuildingCurve",
     .spot = {25, 200, 0},
     .clearsPlayerLinks = true,
     .links = kLinksCurve},
}};
// Both hints belong to step 0, the only one, so both go as soon as the curve is dropped.
constexpr std::array<LessonHint, 2> kHints2{{
    {0, true, {}, "Drag the curve building\nonto the map"},
    {0,
     false,
     {25, 250},
     "It lands on the faded curve, linked;\nthen link it on to the result",
     true},
}};
constexpr std::array<LessonPage, 2> kPages2{{
    {"Bend a letter", "Drag the curve building onto the map.\nIt lands on its spot, linked\nfrom "
                      "the supply, and bends its letter."},
    {"Finish the line", "Link the curve to the result:\ndrag the curve onto the result\n"
                        "building and let go."},
}};

// The position in this array is the level number. The moves of levels 1 and 2 are refused on a
// guide's spot, so a supply cannot be dragged onto the place a step's building will land.
constexpr std::array<TutorialLesson, kGuidedLevels> kLessons{{
    // Level 0 has nothing of the player's on the map to move while its guide stands.
    {.steps = kSteps0,
     .hints = kHints0,
     .pages = kPages0,
     .hidesControls = true,
     .holdsView = true},
    {.supplies = kSupplies1,
     .steps = kSteps1,
     .hints = kHints1,
     .pages = kPages1,
     .guidesRefuseMoves = true},
    {.supplies = kSupplies2,
     .steps = kSteps2,
     .hints = kHints2,
     .pages = kPages2,
     .guidesRefuseMoves = true},
}};

} // namespace

// Null for a negative level or one past the guided ones, which callers take to mean no lesson. The
// entries are constants, so the pointer can be kept.
const TutorialLesson* tutorialLesson(int level) {
    return level >= 0 && level < kGuidedLevels ? &kLessons[static_cast<std::size_t>(level)]
                                               : nullptr;
}

// Lists the mirror and the merge of three as well, which no lesson hands out.
const HelpReference& helpReference() {
    static constexpr std::array<ReferenceKind, 7> kKinds{{
        {"BuildingSupply", "Supply: gives the letter I."},
        {"BuildingCurve", "Curve: bends the letter\nthat reaches it."},
        {"BuildingFlip", "Flip: turns its letter a quarter;\ntap it to turn the other way."},
        {"BuildingMirror", "Mirror: mirrors its letter;\ntap it to mirror the other way."},
        {"BuildingMerge2", "Merge: joins the letters of\nits two inputs into one."},
        {"BuildingMerge3", "Merge of three: joins the\nletters of its three inputs."},
        {"BuildingResult", "Result: won when the letter\nit shows reaches it."},
    }};
    static constexpr HelpReference kReference{"Buildings", kKinds,
                                              "Drag from the toolbar onto the map to place.\n"
                                              "Drag a building onto another to link its\n"
                                              "output into it; again to cut the link.\n"
                                              "Drag to a free spot to move it,\n"
                                              "back onto the toolbar to remove it."};
    // The tables are static, so the reference outlives the call.
    return kReference;
}

// Numbers the pages of all lessons in one run, then the reference. With 2, 3 and 2 pages, level 0
// has pages 0 and 1, level 1 has 2 to 4, level 2 has 5 and 6, and the reference is 7.
int tutorialPage(int level, int step) {
    const TutorialLesson* lesson = tutorialLesson(level);
    // A level without a lesson, negative ones included, counts all the lessons' pages and so lands
    // on the reference.
    const int before = lesson ? level : kGuidedLevels; // the reference after every lesson
    int first = 0;
    for (int l = 0; l < before; ++l) {
        first += static_cast<int>(kLessons[static_cast<std::size_t>(l)].pages.size());
    }
    if (!lesson) {
        return first;
    }
    const int last = static_cast<int>(lesson->pages.size()) - 1;
    // Step -1, after the last drop, gives the lesson's closing page, as does a step past the end:
    // on level 1, step 1 gives 2 + 1 = 3 and step -1 gives 2 + 2 = 4. This needs at least one page
    // in each lesson.
    return first + (step < 0 || step > last ? last : step);
}

} // namespace glyph
