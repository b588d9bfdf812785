// The letter model: strokes, the rules each building applies to them, the text form, and
// the closure that makes the letter set.
#include "LetterSet.h"
#include "Shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace glyph::content {
namespace {

Shape shape(std::string_view text) {
    const auto s = parseShapeText(text);
    EXPECT_TRUE(s.has_value()) << text;
    return s.value_or(Shape());
}

TEST(LetterModel, CurveBendsEachStraightRunToItsLeft) {
    struct Case {
        const char* in;
        const char* out; // "" : nothing to bend
    };
    const Case cases[] = {
        // A vertical run bends left, a horizontal one down; the half circle has the run as
        // its diameter.
        {"line 0,-2 0,2", "arc 0,0 2 NW; arc 0,0 2 SW"},
        {"line -2,0 2,0", "arc 0,0 2 SW; arc 0,0 2 SE"},
        // Joined steps are one run, not two small bends.
        {"line 0,-2 0,0; line 0,0 0,2", "arc 0,0 2 NW; arc 0,0 2 SW"},
        // Round strokes stay; every run bends.
        {"line 0,-2 0,2; line -2,0 2,0; arc 0,0 2 NE",
         "arc 0,0 2 NE; arc 0,0 2 NW; arc 0,0 2 SW; arc 0,0 2 SE"},
        // Two runs on one line, apart: two half circles.
        {"line 0,-4 0,-2; line 0,2 0,4",
         "arc 0,-3 1 NW; arc 0,-3 1 SW; arc 0,3 1 NW; arc 0,3 1 SW"},
        // A lone half circle becomes an S-wave on its diameter: the small half circle at
        // its counter-clockwise start bulges out, the other in.
        {"arc 0,0 2 NW; arc 0,0 2 SW", "arc 0,1 1 NW; arc 0,1 1 SW; arc 0,-1 1 SE; arc 0,-1 1 NE"},
        {"arc 0,0 2 SW; arc 0,0 2 SE", "arc -1,0 1 SW; arc -1,0 1 SE; arc 1,0 1 NE; arc 1,0 1 NW"},
        // A bar bends and a half circle waves in the same step; the new half circle stays.
        {"line 0,-2 0,2; arc 0,0 2 NE; arc 0,0 2 SE",
         "arc 0,0 2 NW; arc 0,0 2 SW; arc 0,-1 1 SE; arc 0,-1 1 NE; arc 0,1 1 NW; "
         "arc 0,1 1 SW"},
        // Only a half circle alone on its circle waves: three quarters, a full circle and a
        // half circle whose small circles would leave the lattice stay, so nothing bends.
        {"arc 0,0 2 NW; arc 0,0 2 SW; arc 0,0 2 SE", ""},
        {"arc 0,0 2 NE; arc 0,0 2 NW; arc 0,0 2 SW; arc 0,0 2 SE", ""},
        {"arc 0,1 1 NW; arc 0,1 1 SW", ""},
        {"arc 0,0 2 NE", ""},   // a quarter alone has no diameter
        {"line -1,-1 1,1", ""}, // diagonals do not bend
        {"line 0,-1 0,0", ""},  // the middle of an odd run is off the lattice
        {"line 2,-2 2,2", "arc 2,0 2 NW; arc 2,0 2 SW"},
    };
    for (const Case& c : cases) {
        const auto out = curved(shape(c.in));
        if (std::string_view(c.out).empty()) {
            EXPECT_FALSE(out.has_value()) << c.in;
        } else {
            ASSERT_TRUE(out.has_value()) << c.in;
            EXPECT_EQ(*out, shape(c.out)) << c.in << " became " << shapeText(*out);
        }
    }
}

TEST(LetterModel, TurnsAreRigidMovesOfTheBox) {
    const Shape ell = shape("line -2,-2 -2,2; line -2,-2 0,-2; arc 1,1 1 NE");
    EXPECT_EQ(turned(ell, Turn::CounterClockwise),
              shape("line -2,-2 2,-2; line 2,-2 2,0; arc -1,1 1 NW"));
    EXPECT_EQ(turned(ell, Turn::MirrorVertical),
              shape("line 2,-2 2,2; line 0,-2 2,-2; arc -1,1 1 NW"));
    EXPECT_EQ(turned(ell, Turn::MirrorHorizontal),
              shape("line -2,-2 -2,2; line -2,2 0,2; arc 1,-1 1 SE"));
    EXPECT_EQ(turned(turned(ell, Turn::CounterClockwise), Turn::Clockwise), ell);
    Shape four = ell;
    for (int i = 0; i < 4; ++i) {
        four = turned(four, Turn::CounterClockwise);
    }
    EXPECT_EQ(four, ell);
    EXPECT_EQ(turned(turned(ell, Turn::MirrorVertical), Turn::MirrorVertical), ell);
}

TEST(LetterModel, OverlayIsAUnionOfPieces) {
    // Overlapping bars are one bar: a letter that looks the same is the same letter.
    const Shape longBar = shape("line 0,-2 0,2");
    EXPECT_EQ(shape("line 0,-2 0,1").overlay(shape("line 0,0 0,2")), longBar);
    EXPECT_TRUE(longBar.covers(shape("line 0,-1 0,1")));
    EXPECT_FALSE(shape("line 0,-1 0,1").covers(longBar));
    EXPECT_EQ(longBar.overlay(Shape()), longBar);
}

TEST(LetterModel, TextFormRoundTripsAndRejectsBadStrokes) {
    const Shape s = shape("arc 0,0 2 SE; line 0,-2 0,2; line -2,0 2,0");
    EXPECT_EQ(shapeText(s), "line 0,-2 0,2; line -2,0 2,0; arc 0,0 2 SE");
    EXPECT_EQ(parseShapeText(shapeText(s)), s);
    EXPECT_EQ(parseShapeText(""), Shape());
    for (const char* bad : {"line 0,0 1,2", "line 0,0 0,0", "line 0,0", "arc 0,0 2 N",
                            "arc 0,0 0 NE", "curl 0,0 1,1", "line 0;0 0,1", "line 0,x 0,1"}) {
        EXPECT_FALSE(parseShapeText(bad).has_value()) << bad;
    }
}

TEST(LetterSetClosure, StartsAtIAndHoldsEveryRuleResult) {
    // Uncapped, the rules close on a finite set; the shipped set is its first part.
    const LetterSet set = LetterSet::closureOfI(1000);
    ASSERT_LT(set.size(), 1001);
    const LetterSet shipped = LetterSet::closureOfI();
    ASSERT_LT(shipped.size(), set.size());
    for (const Letter& l : shipped.letters()) {
        EXPECT_EQ(set[l.id].shape, l.shape) << l.name;
        EXPECT_EQ(set[l.id].name, l.name);
    }
    EXPECT_TRUE(set[0].shape.empty());
    EXPECT_EQ(set[1].name, "I");
    EXPECT_EQ(set[1].shape, shape("line 0,-2 0,2"));
    std::set<std::string> names;
    for (const Letter& l : set.letters()) {
        EXPECT_TRUE(names.insert(l.name).second) << "two letters named " << l.name;
        EXPECT_EQ(l.name.find(','), std::string::npos) << l.name;
        if (l.id == 0) {
            continue;
        }
        // Closed: nothing a building makes from a letter falls outside the set.
        for (Turn t : {Turn::CounterClockwise, Turn::Clockwise, Turn::MirrorVertical,
                       Turn::MirrorHorizontal}) {
            EXPECT_TRUE(set.find(turned(l.shape, t)).has_value()) << l.name;
        }
        if (const auto c = curved(l.shape)) {
            EXPECT_TRUE(set.find(*c).has_value()) << l.name;
        }
        // Every letter has a name of its own parts, no "Glyph" catch-all.
        EXPECT_EQ(l.name.find("Glyph"), std::string::npos) << l.description;
    }
    // Some of the letters read as Latin capitals.
    for (const char* capital : {"C", "U", "O", "D"}) {
        EXPECT_TRUE(set.byName(capital).has_value()) << capital;
    }
}

TEST(LetterSetClosure, StopsAtTheCapAndLeavesOutRulesThatLeaveTheSet) {
    // I comes with Dash; C's family (C, U, n, reversed C) would make six, so it stops.
    const LetterSet small = LetterSet::closureOfI(4);
    EXPECT_EQ(small.size(), 3);
    // The shipped set keeps every letter's turns and mirrors.
    const LetterSet shipped = LetterSet::closureOfI();
    EXPECT_LE(shipped.size(), 301);
    for (const Letter& l : shipped.letters()) {
        for (Turn t : {Turn::CounterClockwise, Turn::Clockwise, Turn::MirrorVertical,
                       Turn::MirrorHorizontal}) {
            EXPECT_TRUE(l.id == 0 || shipped.find(turned(l.shape, t)).has_value()) << l.name;
        }
    }
    const DerivedTables t = deriveTables(small, 3);
    for (const auto* table : {&t.curve, &t.flipClockwise, &t.flipCounterClockwise,
                              &t.mirrorVertical, &t.mirrorHorizontal}) {
        for (const auto& [from, to] : *table) {
            EXPECT_GT(to, 0);
            EXPECT_LT(to, small.size());
        }
    }
    for (const auto& [to, recipes] : t.merge) {
        EXPECT_LT(to, small.size());
    }
}

TEST(LetterSetClosure, RecipesNeedEveryInput) {
    const LetterSet set = LetterSet::closureOfI();
    const DerivedTables t = deriveTables(set, 3);
    const int plus = *set.byName("Plus");
    const int i = *set.byName("I");
    const int dash = *set.byName("Dash");
    const auto line = std::find_if(t.merge.begin(), t.merge.end(),
                                   [&](const auto& e) { return e.first == plus; });
    ASSERT_NE(line, t.merge.end());
    // I + Dash makes Plus; Plus + I would only repeat Plus, so it is no recipe.
    EXPECT_EQ(line->second, (std::vector<std::vector<int>>{{i, dash}}));
    for (const auto& [to, recipes] : t.merge) {
        for (const auto& r : recipes) {
            Shape all;
            for (int id : r) {
                all = all.overlay(set[id].shape);
            }
            EXPECT_EQ(all, set[to].shape);
            for (int id : r) {
                EXPECT_NE(set[id].shape, all) << "an input already is the output";
            }
        }
    }
}

TEST(LetterSetText, ParsesWhatItWritesAndReportsBadLines) {
    const LetterSet set = LetterSet::closureOfI();
    std::string error;
    const auto back = LetterSet::parse(set.text(), &error);
    ASSERT_TRUE(back.has_value()) << error;
    ASSERT_EQ(back->size(), set.size());
    for (int id = 0; id < set.size(); ++id) {
        EXPECT_EQ((*back)[id].name, set[id].name);
        EXPECT_EQ((*back)[id].shape, set[id].shape);
    }
    struct Bad {
        const char* text;
        const char* error;
    };
    const Bad bad[] = {
        {"0 | None |  | no letter\n2 | I | line 0,-2 0,2 | bar\n", "line 2: letter ids"},
        {"0 | None |  | no letter\n1 | I | line 0,-2 | bar\n", "line 2: unreadable strokes"},
        {"# only a comment\n0 | None | no letter\n", "line 2: expected"},
        {"", "line 0: no letters"},
    };
    for (const Bad& b : bad) {
        std::string why;
        EXPECT_FALSE(LetterSet::parse(b.text, &why).has_value()) << b.text;
        EXPECT_EQ(why.rfind(b.error, 0), 0u) << why;
    }
}

} // namespace
} // namespace glyph::content
