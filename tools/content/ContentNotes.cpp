#include "ContentNotes.h"

#include <fstream>
#include <sstream>

namespace glyph::content {

namespace {

const char* const kModel = R"(# GlyphMill content

This file is written by `glyph_solve` (tools/) from the shipped tables; do not edit it by
hand. Regenerate the content with `glyph_generate assets` and these notes with
`glyph_solve assets docs/CONTENT.md`, which also writes each level's fewest buildings, the
par the game shows at a win, to `assets/Config/Dev Config - Par.csv`.

## The letter model

A letter is a set of strokes in a square letter box whose lattice points run from -2 to 2
on both axes (y up). There are two kinds of stroke:

- straight strokes between lattice points, kept as unit steps, so two overlapping bars are
  one bar;
- quarter circles, kept as quarters (NE, NW, SW, SE) of a circle about a lattice point.

The model is in `tools/content/Shape.*` and `tools/content/LetterSet.*`; its output is
`assets/Letters/Letters.txt` (one line per letter: id, name, strokes, description).
The game reads that list too: its lines are the letters that have a picture, IDs 0, 1, 2,
... in order, and the table loader refuses any table letter that is not above 0 and on it.
Letter 1, "I", is the vertical bar from (0,-2) to (0,2); it is what a supply building makes.

The buildings act on the strokes:

- **Flip** turns the letter box by 90 degrees about its centre: counter-clockwise in its
  first state (the state after placing, `Flip_Counter_Clockwise_Config`), clockwise after a
  click (`Flip_Clockwise_Config`). The two tables are exact inverses.
- **Mirror** reflects the box about its vertical axis in its first state
  (`Mirror_Vertical_Config`, left and right swap) and about its horizontal axis after a
  click (`Mirror_Horizontal_Config`, top and bottom swap). Each table is its own inverse.
- **Curve** bends every straight run (a maximal line of joined straight steps) into the
  half circle whose diameter it is, on the run's left when the run is drawn upward (a
  vertical run bends to the left) or leftward (a horizontal run bends downward). In the
  same step every half circle that stands alone on its circle (two joined quarters and no
  third) becomes an S-wave of two half circles of half the radius on the same diameter:
  the one at the half circle's counter-clockwise start bulges outward, the other inward
  (C becomes S). Other round strokes stay: three quarters, full circles, and the small half
  circles of a wave, which cannot halve on the lattice. A letter with nothing to bend has
  no curve entry: a curve building fed such a letter outputs nothing. Because a merge can
  join two half circles into three quarters that no longer wave, bending a merge is not
  always the merge of the bent inputs.
- **Merge** overlays its inputs: the output is the union of their strokes, so it visibly
  holds each of them, and the inputs' order does not matter. A recipe is a set of two (or
  three) different letters none of which is covered by the others, so every input adds
  ink; merging a letter with a part of itself is no recipe.

The letter set is what letter 1 can become. Letters are numbered in the order they are
found: each letter in turn is curved, flipped counter-clockwise and clockwise, mirrored
about both axes, then merged with every letter found before it; a new shape gets the next
IDs together with all its turns and mirrors, so every letter flips and mirrors into a
letter of the set. Uncapped the rules close on 639 letters, whose three-input recipes
would fill a merge table of 150 MB; discovery stops when the next family would pass 127
letters, which keeps @COUNT@. The cap is the size budget's: the letters' tables, list and
pictures come to about 140 kB here, 300 letters would take 0.7 MB (0.45 MB of it three-input
recipes) for a best ratio of 0.71 instead of 0.73. A rule whose result was not kept has no table entry, so a late letter's
curve or merge may give nothing. The strokes are the vertical and horizontal bars through
the centre, the four quarters of the letter circle, and the small half circles of the
waves (S, reversed S, the tilde and the reversed tilde, the figure eight lying and
upright); names say which of them a letter holds ("Plus with S"). A merge fed a letter
that the other inputs already cover (C with O, say) matches no recipe and gives nothing.

Pictures: `assets/Pictures/Letters/letter_<id>.svg`, drawn from the strokes (128 x 128,
transparent, dark ink). `letter_0.svg` is the "no letter" look (three faint dots) that a
token shows for letter 0.

## Toolbar and costs

`buildingUIs` = [supply, curve, flip, mirror, two-input merge, three-input merge]; the
three-input merge is index 5 and uses the table's three-letter recipes.

The solver counts the buildings the player places, supplies included, and not the result
buildings the level places. A building has one outgoing link at most, so each result
building is fed by its own tree of buildings and no building serves two trees; a flip or
mirror may be clicked into either state; a merge needs exactly as many inputs as it has
ports. The fewest buildings for a letter come from a relaxation over all letters ("the
cheapest tree that makes x") using the game's own loader and output rules
(`loadRuleTables`, `ruleOutput`), and a level's figure is the sum over its targets.

## Level design

From level 8 on every level asks for letters that a trick makes at most 0.8 of the cost
of building each stroke where it ends up: I and C merged, then bent and turned or
mirrored whole (the bar becomes a half circle and the C an S-wave in one bend, and the
turn after it serves both: a shared chain); a three-input merge bent or turned whole, and
turned again after the bend. No two levels ask for the same set of letters, and none for
more than three or a par above 20. Every tree is at most five buildings deep, so the play
tool lays each level's machine out on a phone's screen: the letters whose cheapest tree is
six deep (the waves bent twice, the lying eight, the rings with a tilde at 0.75) are left
to the daily puzzle.

- Page 0 (levels 0 to 3) brings in one building at a time: 0 the supply (I); 1 flip and
  merge (the tutorial merges I with I turned counter-clockwise: Plus); 2 the curve (C);
  3 the mirror (D is I merged with C mirrored about the vertical axis).
- Page 1 (4 to 11) turns and merges a curve (U, the reversed D), bends a curve again into
  an S (6), turns a merged letter whole (7), then bends a merged letter whole and mirrors
  it (8), turns it after the bend (9) or before it (10), and asks for two of them (11).
- Page 2 (12 to 19) bends a three-input merge (12), turns one whole (13, 14), bends it and
  then mirrors or turns it (15, 16, 18), bends a merge that holds a wave (17), and pairs
  the tricks of page 1 (19).
- Page 3 (20 to 27) puts the cheapest tricks together, two or three letters a level, 15 to
  20 buildings.

The lowest ratio the model reaches is 0.73 (8 of 11: a cross and a C merged, bent into a
ring with an S, then turned or mirrored), so the last eight levels stay between 0.73 and
0.75, not at 0.7. A level's ratio is the sum of its letters' pars over the sum of their
naive costs, and an output feeds one link, so no level goes below its best letter. The
model's uncapped set reaches 0.71, still not 0.7: each building acts on the strokes one by
one, except that a bend of a merge may join half circles, so a trick saves the buildings
of the turns and bends after the merge once per stroke, about a quarter at best.

)";

std::string picture(int id) {
    return "<img src=\"../assets/Pictures/Letters/letter_" + std::to_string(id) +
           ".svg\" width=\"32\" alt=\"letter " + std::to_string(id) + "\">";
}

// "0.75": par over naive, two places; "-" when the naive way cannot make it.
std::string ratioText(int par, int naive) {
    if (par <= 0 || naive <= 0) {
        return "-";
    }
    const int hundredths = (par * 200 + naive) / (2 * naive);
    const std::string frac = std::to_string(hundredths % 100);
    return std::to_string(hundredths / 100) + "." + (frac.size() < 2 ? "0" : "") + frac;
}

std::string figure(int n) {
    return n > 0 ? std::to_string(n) : "-";
}

std::string slotsText(const Solver& solver, const std::set<int>& slots) {
    std::string out;
    for (int s : slots) {
        out += (out.empty() ? "" : ", ") + solver.slotName(s);
    }
    return out;
}

} // namespace

std::optional<ShippedContent> loadShippedContent(const std::string& assetsDir, std::string& error) {
    ShippedContent c;
    if (const auto e = loadRuleTables(directoryTextLoader(assetsDir), c.tables)) {
        error = e->message();
        return std::nullopt;
    }
    const std::string path = assetsDir + "/Letters/Letters.txt";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    auto letters = LetterSet::parse(text.str(), &why);
    if (!letters) {
        error = path + ": " + why;
        return std::nullopt;
    }
    c.letters = std::move(*letters);
    return c;
}

std::string parTable(const Solver& solver) {
    std::string out = "Level,Par\n";
    for (const LevelSolution& s : solver.solveAll()) {
        out += std::to_string(s.index) + "," + std::to_string(s.winnable ? s.buildings : 0) + "\n";
    }
    return out;
}

std::string contentNotes(const ShippedContent& content, const Solver& solver) {
    const LetterSet& letters = content.letters;
    std::string out = kModel;
    const std::string count = "@COUNT@";
    out.replace(out.find(count), count.size(), std::to_string(letters.size() - 1));
    out += "## Letters\n\n"
           "| ID | Name | Picture | Shape | Fewest buildings | Naive | Ratio | One cheapest tree "
           "|\n"
           "|---|---|---|---|---|---|---|---|\n";
    for (const Letter& l : letters.letters()) {
        const int c = solver.cost(l.id);
        const int n = solver.naiveCost(l.id);
        out += "| " + std::to_string(l.id) + " | " + l.name + " | " + picture(l.id) + " | " +
               l.description + " | " + figure(c) + " | " + figure(n) + " | " + ratioText(c, n) +
               " | " + (c > 0 ? std::string("`") + solver.describe(l.id) + "`" : "-") + " |\n";
    }
    out += "\n## Levels\n\n"
           "Pages of the level list: 0 to 3, 4 to 11, 12 to 19, 20 to 27.\n\n"
           "Par is the fewest buildings; naive is the fewest without a curve, flip or mirror "
           "fed by\n"
           "a merge (each stroke made where it ends up, merged last); the ratio is par over "
           "naive.\n\n"
           "| Index | Name | Targets | Results | Par | Naive | Ratio | Kinds used |\n"
           "|---|---|---|---|---|---|---|---|\n";
    for (const LevelSolution& s : solver.solveAll()) {
        std::string targets;
        for (int t : s.targets) {
            const std::string name = t > 0 && t < letters.size() ? letters[t].name : "?";
            targets += (targets.empty() ? "" : ", ") + name + " (" + std::to_string(t) + ")";
        }
        const std::size_t i = static_cast<std::size_t>(s.index);
        const std::string name =
            i < content.tables.levelName.size() ? content.tables.levelName[i] : "?";
        out += "| " + std::to_string(s.index) + " | " + name + " | " + targets + " | " +
               std::to_string(s.targets.size()) + " | " +
               (s.winnable ? std::to_string(s.buildings) : "cannot be won") + " | " +
               figure(s.naive) + " | " + (s.winnable ? ratioText(s.buildings, s.naive) : "-") +
               " | " + slotsText(solver, s.slots) + " |\n";
    }
    return out;
}

} // namespace glyph::content
