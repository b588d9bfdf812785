/*
 * Grows the letter set out of the vertical bar by curving, turning and overlaying shapes, names
 * the results, and derives which letters turn or merge into which. A letter's id is its index in
 * the list, with entry 0 held by the empty placeholder, and lookups and tables rely on that. Names
 * come from splitting a shape into bars, quarters and small circles and putting those parts into
 * words. Writing and parsing the text form go together and keep the id order. The tables need a
 * finished set, because a result outside it gets no entry.
 */
#include "LetterSet.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <functional>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace glyph::content {

namespace {

// The bar texts below spell out the same 2, and the small circles in partsOf sit at half of it, so
// a change here has to be carried to them.
constexpr int kReach = 2; // the letter box runs from -kReach to kReach

// The literal is known to parse, so the optional is dereferenced unchecked. It yields four unit
// steps, and a shape has the bar when it holds all four.
Shape verticalBar() {
    return *parseShapeText("line 0,-2 0,2");
}
Shape horizontalBar() {
    return *parseShapeText("line -2,0 2,0");
}

struct Parts {
    bool vertical = false;
    bool horizontal = false;
    int quarters = 0; // bit i: quarter i (NE, NW, SW, SE) of the letter circle
    // The small circles a bent half circle leaves (radius 1 about the middles of the half
    // radii), as quarter bits: up, down, left, right.
    std::array<int, 4> small{};
    bool other = false;
};

// The waves the small circles make, one down the middle and one across it.
struct Wave {
    // Both strings are empty when the small circles hold nothing. That is a valid answer, unlike
    // the nullopt given for a pattern without a name.
    std::string name;
    std::string words;
};

// Takes the quarter bits of the upper and lower small circles. 6 above 9 joins an upper left half
// (NW 2 + SW 4) to a lower right half (NE 1 + SE 8), which draws an S. A half circle without its
// partner, such as 6 above 0, gives nullopt.
std::optional<Wave> upright(int up, int down) {
    if (up == 0 && down == 0) {
        return Wave{};
    }
    if (up == 6 && down == 9) {
        return Wave{"S", "S-wave"};
    }
    if (up == 9 && down == 6) {
        return Wave{"Reversed S", "reversed S-wave"};
    }
    if (up == 15 && down == 15) {
        return Wave{"Eight", "figure eight"};
    }
    return std::nullopt;
}

// Same idea for the left and right small circles: 3 is an upper half (NE 1 + NW 2) and 12 a lower
// half (SW 4 + SE 8).
std::optional<Wave> lying(int left, int right) {
    if (left == 0 && right == 0) {
        return Wave{};
    }
    if (left == 3 && right == 12) {
        return Wave{"Tilde", "tilde wave"};
    }
    if (left == 12 && right == 3) {
        return Wave{"Reversed tilde", "reversed tilde wave"};
    }
    if (left == 15 && right == 15) {
        return Wave{"Infinity", "lying figure eight"};
    }
    return std::nullopt;
}

Parts partsOf(const Shape& shape) {
    Parts p;
    const Shape v = verticalBar();
    const Shape h = horizontalBar();
    p.vertical = shape.covers(v);
    p.horizontal = shape.covers(h);
    Shape known;
    if (p.vertical) {
        known = known.overlay(v);
    }
    if (p.horizontal) {
        known = known.overlay(h);
    }
    for (const Stroke& s : shape.strokes()) {
        if (s.kind == Stroke::Kind::Arc && s.a == Point{0, 0} && s.radius == kReach) {
            p.quarters |= 1 << static_cast<int>(s.quadrant);
            known = known.overlay(Shape({s}));
        }
        // The order up, down, left, right is the index order of `small`; nameShape hands entries 0
        // and 1 to upright, 2 and 3 to lying.
        static const std::array<Point, 4> smallCentres = {Point{0, 1}, Point{0, -1}, Point{-1, 0},
                                                          Point{1, 0}};
        for (std::size_t c = 0; c < smallCentres.size(); ++c) {
            if (s.kind == Stroke::Kind::Arc && s.a == smallCentres[c] && s.radius == 1) {
                p.small[c] |= 1 << static_cast<int>(s.quadrant);
                known = known.overlay(Shape({s}));
            }
        }
    }
    // `known` was gathered from the shape's own strokes, so it covers the shape exactly when
    // nothing was left over. Half a bar, for instance, is left over.
    p.other = !known.covers(shape);
    return p;
}

// Returns a view into the same text. Dropping '\r' lets lines with Windows endings parse like the
// others.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\r' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// Every set of `k` different letters drawn from `ids` in increasing order.
void forEachSet(int n, int k, std::vector<int>& pick, int from,
                const std::function<void(const std::vector<int>&)>& f) {
    if (static_cast<int>(pick.size()) == k) {
        f(pick);
        return;
    }
    // Going on from i + 1 keeps the ids increasing, so no set comes twice: n = 4, k = 2, from = 1
    // gives {1,2}, {1,3}, {2,3}. f sees `pick` itself, which changes afterwards, so a set worth
    // keeping must be copied.
    for (int i = from; i < n; ++i) {
        pick.push_back(i);
        forEachSet(n, k, pick, i + 1, f);
        pick.pop_back();
    }
}

std::pair<std::string, std::string> nameParts(const Parts& p) {
    const int bars = (p.vertical ? 1 : 0) + (p.horizontal ? 2 : 0);
    // Quarter masks: C 6, reversed C 9, n 3, U 12, O 15, three quarters open at NE 14,
    // NW 13, SW 11, SE 7.
    static const std::map<std::pair<int, int>, std::string> names = {
        {{1, 0}, "I"},
        {{2, 0}, "Dash"},
        {{3, 0}, "Plus"},
        {{0, 6}, "C"},
        {{0, 9}, "Reversed C"},
        {{0, 3}, "n"},
        {{0, 12}, "U"},
        {{0, 15}, "O"},
        {{1, 6}, "Reversed D"},
        {{1, 9}, "D"},
        {{1, 3}, "Umbrella"},
        {{1, 12}, "Psi"},
        {{1, 15}, "Phi"},
        {{2, 6}, "Round E"},
        {{2, 9}, "Reversed round E"},
        {{2, 3}, "Dome"},
        {{2, 12}, "Bowl"},
        {{2, 15}, "Theta"},
        {{2, 7}, "e"},
        {{2, 11}, "Reversed e"},
        {{2, 13}, "Schwa"},
        {{2, 14}, "Reversed schwa"},
        {{3, 15}, "Circled plus"},
    };
    static const std::map<int, std::string> ringNames = {
        {6, "C"},
        {9, "Reversed C"},
        {3, "n"},
        {12, "U"},
        {15, "O"},
        {14, "Ring open NE"},
        {13, "Ring open NW"},
        {11, "Ring open SW"},
        {7, "Ring open SE"},
    };
    static const std::map<int, std::string> ringWords = {
        {6, "left half circle"},
        {9, "right half circle"},
        {3, "upper half circle"},
        {12, "lower half circle"},
        {15, "full circle"},
        {14, "circle open at the upper right"},
        {13, "circle open at the upper left"},
        {11, "circle open at the lower left"},
        {7, "circle open at the lower right"},
    };
    static const std::array<std::string, 4> barNames = {"", "I", "Dash", "Plus"};
    static const std::array<std::string, 4> barWords = {"", "vertical bar", "horizontal bar",
                                                        "vertical and horizontal bar"};

    std::string description = barWords[bars];
    if (p.quarters != 0) {
        const auto w = ringWords.find(p.quarters);
        // Masks outside the table, such as two opposite quarters (NE 1 + SW 4 = 5), fall back to
        // their number, which keeps them distinct.
        const std::string ring =
            w != ringWords.end() ? w->second : "quarters " + std::to_string(p.quarters);
        description = description.empty() ? ring : description + " and " + ring;
    }
    if (description.empty()) {
        description = "no strokes";
    }
    if (const auto it = names.find({bars, p.quarters}); it != names.end()) {
        return {it->second, description};
    }
    const auto ring = ringNames.find(p.quarters);
    const std::string ringName =
        ring != ringNames.end() ? ring->second : "Quarters " + std::to_string(p.quarters);
    if (bars == 0) {
        return {ringName, description};
    }
    return {barNames[bars] + " in " + ringName, description};
}

} // namespace

std::pair<std::string, std::string> nameShape(const Shape& shape) {
    const Parts p = partsOf(shape);
    const auto down = upright(p.small[0], p.small[1]);
    const auto across = lying(p.small[2], p.small[3]);
    // Leftover strokes or an unnamed small-circle pattern rule out a name by parts. closureOfI
    // compares with exactly "Glyph" to append an id, so the two places must agree.
    if (p.other || !down || !across) {
        return {"Glyph", "strokes " + shapeText(shape)};
    }
    std::string waveName = down->name;
    std::string waveWords = down->words;
    if (!across->name.empty()) {
        waveName += (waveName.empty() ? "" : " and ") + across->name;
        waveWords += (waveWords.empty() ? "" : " and ") + across->words;
    }
    // The wave follows the base, as in "Ring open NE with S". Levels.cpp spells its targets this
    // way, so new wording has to be carried there too. A wave without bars or quarters stands
    // alone, since its base would read "Quarters 0".
    if (!waveName.empty()) {
        Parts plain = p;
        plain.small = {};
        auto [base, words] = nameParts(plain);
        if (plain.quarters == 0 && !plain.vertical && !plain.horizontal) {
            return {waveName, waveWords};
        }
        return {base + " with " + waveName, words + " with " + waveWords};
    }
    return nameParts(p);
}

LetterSet LetterSet::closureOfI(int maxLetters) {
    LetterSet set;
    set.letters_.push_back({0, "None", "no letter", Shape()});
    std::map<Shape, int> ids;
    bool full = false;
    const auto add = [&](const Shape& shape) {
        const int id = set.size();
        auto [name, description] = nameShape(shape);
        if (name == "Glyph") {
            name.append(" ").append(std::to_string(id)); // names stay unique
        }
        ids.emplace(shape, id);
        set.letters_.push_back({id, std::move(name), std::move(description), shape});
    };
    // A new shape comes with all its turns and mirrors, so every kept letter flips and
    // mirrors into a kept letter; once a shape's family does not fit, discovery stops.
    const auto keep = [&](const Shape& shape) {
        if (full || shape.empty() || ids.count(shape) != 0) {
            return;
        }
        std::vector<Shape> family{shape};
        for (std::size_t i = 0; i < family.size(); ++i) {
            for (Turn t : {Turn::CounterClockwise, Turn::Clockwise, Turn::MirrorVertical,
                           Turn::MirrorHorizontal}) {
                Shape next = turned(family[i], t);
                if (std::find(family.begin(), family.end(), next) == family.end()) {
                    family.push_back(std::move(next));
                }
            }
        }
        if (set.size() - 1 + static_cast<int>(family.size()) > maxLetters) {
            full = true;
            return;
        }
        // Families are kept whole, so when one member is new the others are too, and add needs no
        // check for duplicates.
        for (const Shape& s : family) {
            add(s);
        }
    };
    keep(verticalBar());
    for (int k = 1; k < set.size(); ++k) {
        // Copied, since keep may grow the list and move its letters, which would leave a reference
        // dangling.
        const Shape shape = set.letters_[static_cast<std::size_t>(k)].shape;
        if (const auto c = curved(shape)) {
            keep(*c);
        }
        for (Turn t : {Turn::CounterClockwise, Turn::Clockwise, Turn::MirrorVertical,
                       Turn::MirrorHorizontal}) {
            keep(turned(shape, t));
        }
        for (int j = 1; j <= k; ++j) {
            keep(set.letters_[static_cast<std::size_t>(j)].shape.overlay(shape));
        }
    }
    return set;
}

std::optional<LetterSet> LetterSet::parse(std::string_view text, std::string* error) {
    LetterSet set;
    int lineNo = 0;
    const auto fail = [&](const std::string& what) -> std::optional<LetterSet> {
        if (error != nullptr) {
            *error = "line " + std::to_string(lineNo) + ": " + what;
        }
        return std::nullopt;
    };
    while (!text.empty()) {
        ++lineNo;
        const std::size_t nl = text.find('\n');
        const std::string_view line = trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::vector<std::string_view> cells;
        std::string_view rest = line;
        // Text behind the last '|' is a cell even when empty, and so are empty cells in between:
        // entry 0 has no strokes and still counts four.
        for (;;) {
            const std::size_t bar = rest.find('|');
            cells.push_back(trim(rest.substr(0, bar)));
            if (bar == std::string_view::npos) {
                break;
            }
            rest = rest.substr(bar + 1);
        }
        if (cells.size() != 4) {
            return fail("expected id | name | strokes | description");
        }
        int id = -1;
        const auto [end, ec] =
            std::from_chars(cells[0].data(), cells[0].data() + cells[0].size(), id);
        // The id must fill its cell and equal the number of letters read so far. That keeps id and
        // index the same; a gap, a repeat or swapped lines are refused.
        if (ec != std::errc{} || end != cells[0].data() + cells[0].size() || id != set.size()) {
            return fail("letter ids run 0, 1, 2, ... in order");
        }
        const auto shape = parseShapeText(cells[2]);
        if (!shape) {
            return fail("unreadable strokes");
        }
        set.letters_.push_back({id, std::string(cells[1]), std::string(cells[3]), *shape});
    }
    if (set.letters_.empty()) {
        return fail("no letters");
    }
    return set;
}

std::optional<int> LetterSet::find(const Shape& shape) const {
    for (const Letter& l : letters_) {
        if (l.id != 0 && l.shape == shape) {
            return l.id;
        }
    }
    return std::nullopt;
}

// Unlike find, this looks at entry 0 too, so the placeholder's name gives 0. The first match wins.
std::optional<int> LetterSet::byName(std::string_view name) const {
    for (const Letter& l : letters_) {
        if (l.name == name) {
            return l.id;
        }
    }
    return std::nullopt;
}

std::string LetterSet::text() const {
    std::string out =
        "# GlyphMill letters. Written by glyph_generate; edit the model, not this file.\n"
        "# Points of the letter box run from -2 to 2, y up. \"line x,y x,y\" is a straight\n"
        "# stroke; \"arc x,y r Q\" is the quarter Q (NE, NW, SW, SE) of the circle of radius r\n"
        "# about x,y.\n"
        "# id | name | strokes | description\n";
    // parse wants exactly four cells per line, so names and descriptions must hold no '|'.
    for (const Letter& l : letters_) {
        out += std::to_string(l.id) + " | " + l.name + " | " + shapeText(l.shape) + " | " +
               l.description + "\n";
    }
    return out;
}

// A maxMergeInputs below 2 gives no merges, and the work climbs steeply with it: 127 letters make
// 8001 pairs but 333375 triples.
DerivedTables deriveTables(const LetterSet& set, int maxMergeInputs) {
    DerivedTables t;
    // Drops a result that does not exist, as when S is curved, or that the set did not keep. A
    // letter that maps to itself, such as Plus when flipped, still gets its entry.
    const auto add = [&](DerivedTables::Pairs& table, int id, const std::optional<Shape>& out) {
        if (!out) {
            return;
        }
        if (const auto to = set.find(*out)) {
            table.emplace_back(id, *to);
        }
    };
    for (int id = 1; id < set.size(); ++id) {
        const Shape& s = set[id].shape;
        add(t.curve, id, curved(s));
        add(t.flipClockwise, id, turned(s, Turn::Clockwise));
        add(t.flipCounterClockwise, id, turned(s, Turn::CounterClockwise));
        add(t.mirrorVertical, id, turned(s, Turn::MirrorVertical));
        add(t.mirrorHorizontal, id, turned(s, Turn::MirrorHorizontal));
    }

    // Merges are searched over every set of two or three letters; with a few hundred letters
    // that is millions of overlays, so each letter becomes a mask of the strokes the set uses.
    std::map<Stroke, int> strokeBit;
    for (const Letter& l : set.letters()) {
        for (const Stroke& s : l.shape.strokes()) {
            strokeBit.emplace(s, static_cast<int>(strokeBit.size()));
        }
    }
    if (strokeBit.size() > 128) {
        throw std::runtime_error("the letter set uses more than 128 different strokes");
    }
    using Mask = std::bitset<128>;
    std::vector<Mask> mask(static_cast<std::size_t>(set.size()));
    std::unordered_map<Mask, int> byMask;
    for (const Letter& l : set.letters()) {
        Mask m;
        for (const Stroke& s : l.shape.strokes()) {
            m.set(static_cast<std::size_t>(strokeBit[s]));
        }
        mask[static_cast<std::size_t>(l.id)] = m;
        // Entry 0 is left out and the lowest id wins for equal strokes, both as in find.
        if (l.id != 0) {
            byMask.emplace(m, l.id);
        }
    }
    std::map<int, std::vector<std::vector<int>>> recipes;
    for (int k = 2; k <= maxMergeInputs; ++k) {
        std::vector<int> pick;
        forEachSet(set.size(), k, pick, 1, [&](const std::vector<int>& ids) {
            Mask all;
            for (int id : ids) {
                all |= mask[static_cast<std::size_t>(id)];
            }
            for (std::size_t i = 0; i < ids.size(); ++i) {
                Mask others;
                for (std::size_t j = 0; j < ids.size(); ++j) {
                    if (j != i) {
                        others |= mask[static_cast<std::size_t>(ids[j])];
                    }
                }
                const Mask& own = mask[static_cast<std::size_t>(ids[i])];
                // A letter that adds no stroke of its own spoils the whole set. C, U and n pass in
                // pairs, but together C's NW lies in n and its SW in U, so the triple is dropped.
                // The return leaves this callback, and the search goes on with the next set.
                if ((own & ~others).none()) {
                    return;
                }
            }
            if (const auto out = byMask.find(all); out != byMask.end()) {
                recipes[out->second].push_back(ids);
            }
        });
    }
    // The map hands outputs over by rising id; within one output, pairs come before triples
    // because k counted up.
    for (auto& [out, list] : recipes) {
        t.merge.emplace_back(out, std::move(list));
    }
    return t;
}

} // namespace glyph::content
