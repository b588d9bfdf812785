#pragma once

#include "platform/core/Vec.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace glyph {

// The guided levels' lessons as data: what each step hands the player, where its guide
// stands, the links the game makes, the hints and the help pages. The game's tutorial runs
// them, the scene builds their hints and pages from them, the play tool plays them.

// Levels 0 to 2 are guided; the first level without a lesson.
inline constexpr int kGuidedLevels = 3;

// A link the game makes, by index into the tutorial's buildings: its supplies in table
// order, then the building of each drop step in turn.
struct LessonLink {
    std::size_t from;
    std::size_t to;
};

// One step of a lesson; its index is `TutorialStep` while it runs.
struct LessonStep {
    // The toolbar building the step hands out (lifted onto the cover, the only one that can
    // be taken) and its template, also its guide's. A step without one (tool -1) waits for
    // the player's own link.
    int tool = -1;
    std::string_view building{};
    Vec3 spot{};               // where the guide stands; the drop lands here wherever it is let go
    bool secondRow = false;    // the tool sits in the toolbar's second row: the toolbar slides up
    bool hidesToolbar = false; // while it runs: the toolbar panel goes away
    bool clearsPlayerLinks = false;      // at the drop: the links the player made meanwhile go
    std::span<const LessonLink> links{}; // at the drop, once the building is in its place

    bool isDrop() const { return tool >= 0; }
};

// A hint object: a hand and a caption, shown while its step runs. Of a step that hands a
// building out, the captions come one at a time in the order the player needs them: the
// toolbar's until the building is taken, then, while it is held, those `whileHeld`.
struct LessonHint {
    int step;
    bool onToolbar; // its hand points at the step's toolbar building; else at `tip`
    Vec2 tip;       // on the map, in map units
    std::string_view caption;
    bool whileHeld = false; // its caption shows while the step's building is held
};

struct LessonPage {
    std::string_view title;
    std::string_view text;
};

struct TutorialLesson {
    std::span<const Vec3> supplies{}; // supply buildings on the map from the start
    std::span<const LessonStep> steps{};
    std::span<const LessonHint> hints{};
    // The help pages: one per step, and the last one for what is left once the lesson is
    // through (`TutorialStep` -1).
    std::span<const LessonPage> pages{};
    bool hidesControls = false;     // the level's controls stay hidden until the win
    bool holdsView = false;         // the map view does not move while the lesson runs
    bool guidesRefuseMoves = false; // a map building may not be moved onto a guide
};

// The lesson of `level`; nullptr for a level without one.
const TutorialLesson* tutorialLesson(int level);

// The help's reference page, for every level: each building kind and what it does, then the
// gestures that place, link and move them.
struct ReferenceKind {
    std::string_view building; // its template
    std::string_view text;     // its name and rule, in one or two lines
};
struct HelpReference {
    std::string_view title;
    std::span<const ReferenceKind> kinds;
    std::string_view gestures;
};
const HelpReference& helpReference();

// The help page of a level's step among every lesson's pages in a row (level 0's first),
// the reference page after them; a level without a lesson opens the reference. A step past
// the last, or -1, shows its lesson's last page.
int tutorialPage(int level, int step);

} // namespace glyph
