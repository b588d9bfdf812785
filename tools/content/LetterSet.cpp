/*
 * Builds the letters reachable from one vertical bar, names and describes them, writes the set to
 * text and reads it back, and derives the curve, flip, mirror and merge tables. closureOfI grows
 * the list while walking it, and a letter's ID is its position in letters_, which parse enforces
 * and deriveTables counts on. Rules are computed on shapes, and find turns a resulting shape back
 * into an ID. Naming splits a shape into bars and quarter circles and looks that pair up in fixed
 * tables.
 */
#include "LetterSet.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <map>

namespace glyph::content {

namespace {

constexpr int kReach = 2; // the letter box runs from -kReach to kReach

// The literal is well formed, so the result can be dereferenced unchecked. Its ends have to agree
// with kReach, which partsOf uses for the ring.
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
    bool other = false;
};

// Collects the recognised bars and quarters in known, then checks that they account for the whole
// shape. A bar counts only at full length: a line from 0,0 to 0,2 leaves vertical false and sets
// other.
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
        // Only arcs about the centre with the full radius belong to the letter circle. The
        // quadrant number is the bit, so NW (1) and SW (2) give 2 + 4 = 6, the mask of C.
        if (s.kind == Stroke::Kind::Arc && s.a == Point{0, 0} && s.radius == kReach) {
            p.quarters |= 1 << static_cast<int>(s.quadrant);
            known = known.overlay(Shape({s}));
        }
    }
    p.other = !known.covers(shape);
    return p;
}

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
    // Going on from i + 1 keeps picks increasing and free of repeats: n = 4, k = 2, from = 1
    // yields {1,2}, {1,3}, {2,3}. The pop restores pick, so f must copy a set it wants to keep.
    for (int i = from; i < n; ++i) {
        pick.push_back(i);
        forEachSet(n, k, pick, i + 1, f);
        pick.pop_back();
    }
}

} // namespace

std::pair<std::string, std::string> nameShape(const Shape& shape) {
    const Parts p = partsOf(shape);
    if (p.other) {
        return {"Glyph", "strokes " + shapeText(shape)};
    }
    // Serves as the index into barNames and barWords and as the first half of the key in names: 0
    // none, 1 vertical, 2 horizontal, 3 both.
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

LetterSet LetterSet::closureOfI(int maxLetters) {
    LetterSet set;
    // Pushed directly because keep turns empty shapes away. From here on size() is the next free
    // ID, starting at 1.
    set.letters_.push_back({0, "None", "no letter", Shape()});
    std::map<Shape, int> ids;
    const auto keep = [&](const Shape& shape) {
        // size() counts entry 0, so > rather than >= lets exactly maxLetters letters in.
        if (shape.empty() || ids.count(shape) != 0 || set.size() > maxLetters) {
            return;
        }
        const int id = set.size();
        auto [name, description] = nameShape(shape);
        if (name == "Glyph") {
            name.append(" ").append(std::to_string(id)); // names stay unique
        }
        ids.emplace(shape, id);
        set.letters_.push_back({id, std::move(name), std::move(description), shape});
    };
    keep(verticalBar());
    for (int k = 1; k < set.size(); ++k) {
        // A copy, because keep may grow letters_ and move its elements while this shape is still
        // in use.
        const Shape shape = set.letters_[static_cast<std::size_t>(k)].shape;
        if (const auto c = curved(shape)) {
            keep(*c);
        }
        for (Turn t : {Turn::CounterClockwise, Turn::Clockwise, Turn::MirrorVertical,
                       Turn::MirrorHorizontal}) {
            keep(turned(shape, t));
        }
        // Overlay gives the same shape in either order, so a pair needs trying only once, when its
        // later member comes up.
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
        for (;;) {
            // The cell after the last bar is added even when empty, so a line with a blank
            // description still has four cells. A bar inside a name or description makes five and
            // is refused.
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
        // The ID has to equal the position the letter will get, because set[id] indexes by it. A
        // gap, a repeat or trailing characters such as 1x end the parse, and the first entry must
        // be 0.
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
        // Entry 0 is passed over so that an empty shape doesn't resolve to the placeholder.
        if (l.id != 0 && l.shape == shape) {
            return l.id;
        }
    }
    return std::nullopt;
}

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
    for (const Letter& l : letters_) {
        out += std::to_string(l.id) + " | " + l.name + " | " + shapeText(l.shape) + " | " +
               l.description + "\n";
    }
    return out;
}

DerivedTables deriveTables(const LetterSet& set, int maxMergeInputs) {
    DerivedTables t;
    const auto add = [&](DerivedTables::Pairs& table, int id, const std::optional<Shape>& out) {
        // A letter that can't be curved gets no entry, and neither does a result the set doesn't
        // hold.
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

    std::map<int, std::vector<std::vector<int>>> recipes;
    for (int k = 2; k <= maxMergeInputs; ++k) {
        std::vector<int> pick;
        // Starts at 1 to leave out the placeholder. The work grows with the number of sets: 39
        // letters give 741 pairs and 9139 triples.
        forEachSet(set.size(), k, pick, 1, [&](const std::vector<int>& ids) {
            Shape all;
            for (int id : ids) {
                all = all.overlay(set[id].shape);
            }
            // A letter hidden under the others disqualifies the set. {I, Plus} is dropped since
            // Plus covers I, while {I, Dash} stays and makes Plus.
            for (std::size_t i = 0; i < ids.size(); ++i) {
                Shape others;
                for (std::size_t j = 0; j < ids.size(); ++j) {
                    if (j != i) {
                        others = others.overlay(set[ids[j]].shape);
                    }
                }
                if (others.covers(set[ids[i]].shape)) {
                    return;
                }
            }
            if (const auto out = set.find(all)) {
                recipes[*out].push_back(ids);
            }
        });
    }
    for (auto& [out, list] : recipes) {
        t.merge.emplace_back(out, std::move(list));
    }
    return t;
}

} // namespace glyph::content
