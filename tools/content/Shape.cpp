/*
 * Keeps letter pictures as sorted lists of strokes without repeats, on an integer lattice. Parsing
 * cuts straight runs into unit steps and circles are held as quarter arcs, so overlaying is a
 * plain union and covering a subset test, however long the runs were. Turning and curving build
 * new strokes and hand them to the Shape constructor, which restores the order. Curving and text
 * output first join the unit steps into longest runs again, since a bar is bent and written as a
 * whole.
 */
#include "Shape.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace glyph::content {

namespace {

// Indexed by the value of Quadrant, and searched to get that value back. The order runs
// counter-clockwise from NE, and moveQuadrant and bendArcs step through it by adding 1, so it
// cannot be rearranged alone.
constexpr std::array<std::string_view, 4> kQuadrantNames = {"NE", "NW", "SW", "SE"};

int sign(int v) {
    return (v > 0) - (v < 0);
}

// Splits the straight run p..q (axis-aligned or diagonal) into unit steps.
void addRun(std::vector<Stroke>& out, Point p, Point q) {
    const int dx = sign(q.x - p.x);
    const int dy = sign(q.y - p.y);
    // The longer side counts the steps, so 0,-2 to 0,2 gives four. A run without length is
    // refused, and so is a slope such as 0,0 to 2,1, which unit steps cannot follow.
    const int steps = std::max(std::abs(q.x - p.x), std::abs(q.y - p.y));
    if (steps == 0 || (dx != 0 && dy != 0 && std::abs(q.x - p.x) != std::abs(q.y - p.y))) {
        throw std::invalid_argument("a straight stroke runs along an axis or a diagonal");
    }
    for (int i = 0; i < steps; ++i) {
        out.push_back(
            Stroke::line({p.x + i * dx, p.y + i * dy}, {p.x + (i + 1) * dx, p.y + (i + 1) * dy}));
    }
}

// Moves a point about the origin; a counter-clockwise turn takes 0,2 at the top to -2,0 at the
// left.
Point movePoint(Point p, Turn turn) {
    switch (turn) {
    case Turn::CounterClockwise:
        return {-p.y, p.x};
    case Turn::Clockwise:
        return {p.y, -p.x};
    case Turn::MirrorVertical:
        return {-p.x, p.y};
    case Turn::MirrorHorizontal:
        return {p.x, -p.y};
    }
    return p;
}

// A quarter turn shifts the index by one; clockwise adds 3 instead of subtracting 1, so the
// remainder cannot go negative. The left-right mirror swaps NE with NW and SW with SE, the other
// one NE with SE and NW with SW.
Quadrant moveQuadrant(Quadrant q, Turn turn) {
    const int i = static_cast<int>(q);
    switch (turn) {
    case Turn::CounterClockwise:
        return static_cast<Quadrant>((i + 1) % 4);
    case Turn::Clockwise:
        return static_cast<Quadrant>((i + 3) % 4);
    case Turn::MirrorVertical:
        return static_cast<Quadrant>(std::array{1, 0, 3, 2}[i]);
    case Turn::MirrorHorizontal:
        return static_cast<Quadrant>(std::array{3, 2, 1, 0}[i]);
    }
    return q;
}

struct Run {
    Point from; // lower / left end
    Point to;
};

// Joins the unit steps of a shape into maximal straight runs, in a fixed order.
std::vector<Run> straightRuns(const Shape& shape) {
    // A run is identified by its direction and the line it lies on.
    std::map<std::array<int, 3>, std::vector<Stroke>> lines;
    for (const Stroke& s : shape.strokes()) {
        if (s.kind != Stroke::Kind::Line) {
            continue;
        }
        const int dx = s.b.x - s.a.x;
        const int dy = s.b.y - s.a.y;
        // The quantity that stays the same along the line.
        const int along = dx == 0   ? s.a.x
                          : dy == 0 ? s.a.y
                                    : (dy == dx ? s.a.y - s.a.x : s.a.y + s.a.x);
        lines[{dx, dy, along}].push_back(s);
    }
    std::vector<Run> runs;
    for (auto& [key, steps] : lines) {
        // Sorted along the line, neighbouring steps share an end point, and a step that starts
        // elsewhere marks a gap. A vertical bar lacking its middle thus gives two runs.
        std::sort(steps.begin(), steps.end());
        Run run{steps.front().a, steps.front().b};
        for (std::size_t i = 1; i < steps.size(); ++i) {
            if (steps[i].a == run.to) {
                run.to = steps[i].b;
            } else {
                runs.push_back(run);
                run = {steps[i].a, steps[i].b};
            }
        }
        runs.push_back(run);
    }
    return runs;
}

// The number must fill the whole text: an empty text, "2x" or a value too large for an int is
// refused.
bool parseInt(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

bool parsePoint(std::string_view text, Point& out) {
    const std::size_t comma = text.find(',');
    return comma != std::string_view::npos && parseInt(text.substr(0, comma), out.x) &&
           parseInt(text.substr(comma + 1), out.y);
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ') {
            ++j;
        }
        if (j > i) {
            out.push_back(text.substr(i, j - i));
        }
        i = j;
    }
    return out;
}

// Bends the round strokes of `shape` into `out`: each half circle that stands alone on its
// circle (two joined quarters, no third) becomes an S-wave of two half circles of half the
// radius on the same diameter, the one at its counter-clockwise start bulging outward and
// the other inward. Other round strokes stay. Returns whether anything bent.
bool bendArcs(const Shape& shape, std::vector<Stroke>& out) {
    std::map<std::pair<Point, int>, int> circles; // centre and radius -> quarter bits
    for (const Stroke& s : shape.strokes()) {
        if (s.kind == Stroke::Kind::Arc) {
            circles[{s.a, s.radius}] |= 1 << static_cast<int>(s.quadrant);
        }
    }
    // Direction from the centre to the point where quarter q starts: east, north, west, south.
    static constexpr int cosQ[4] = {1, 0, -1, 0};
    static constexpr int sinQ[4] = {0, 1, 0, -1};
    bool bent = false;
    for (const auto& [circle, bits] : circles) {
        const auto [centre, radius] = circle;
        const auto has = [&](int q) { return (bits >> ((q + 4) % 4) & 1) != 0; };
        for (int q = 0; q < 4; ++q) {
            if (!has(q)) {
                continue;
            }
            // Quarter q starts a lone half circle when q + 1 is there and q - 1, q + 2 are not.
            const bool startsHalf = has(q + 1) && !has(q - 1) && !has(q + 2);
            const bool inHalf = startsHalf || (has(q - 1) && !has(q - 2) && !has(q + 1));
            // Quarters outside a lone half circle stay, and so do half circles of odd radius,
            // whose halves would have centres off the lattice. That is why the radius 1 halves of
            // an S do not bend again.
            if (!inHalf || radius % 2 != 0) {
                out.push_back(Stroke::arc(centre, radius, static_cast<Quadrant>(q)));
                continue;
            }
            if (!startsHalf) {
                continue; // its half circle is bent from its first quarter
            }
            const int h = radius / 2;
            // For C, quarters NW and SW of radius 2 about 0,0, q is 1 and h is 1. Outer is 0,1 and
            // takes NW and SW, inner is 0,-1 and takes SE and NE, which together draw an S.
            const Point outer{centre.x + h * cosQ[q], centre.y + h * sinQ[q]};
            const Point inner{centre.x - h * cosQ[q], centre.y - h * sinQ[q]};
            for (int k : {0, 1}) {
                out.push_back(Stroke::arc(outer, h, static_cast<Quadrant>((q + k) % 4)));
                out.push_back(Stroke::arc(inner, h, static_cast<Quadrant>((q + 2 + k) % 4)));
            }
            bent = true;
        }
    }
    return bent;
}

} // namespace

// Ordering the ends makes a line equal to the same line drawn backwards, so repeats can be
// recognised.
Stroke Stroke::line(Point p, Point q) {
    Stroke s;
    s.kind = Kind::Line;
    s.a = std::min(p, q);
    s.b = std::max(p, q);
    return s;
}

Stroke Stroke::arc(Point centre, int radius, Quadrant q) {
    Stroke s;
    s.kind = Kind::Arc;
    s.a = centre;
    s.radius = radius;
    s.quadrant = q;
    return s;
}

// covers needs the sorted order for std::includes, and overlay leaves it to this place to drop
// strokes that both shapes had.
Shape::Shape(std::vector<Stroke> strokes) : strokes_(std::move(strokes)) {
    std::sort(strokes_.begin(), strokes_.end());
    strokes_.erase(std::unique(strokes_.begin(), strokes_.end()), strokes_.end());
}

bool Shape::hasStraight() const {
    return std::any_of(strokes_.begin(), strokes_.end(),
                       [](const Stroke& s) { return s.kind == Stroke::Kind::Line; });
}

bool Shape::covers(const Shape& other) const {
    return std::includes(strokes_.begin(), strokes_.end(), other.strokes_.begin(),
                         other.strokes_.end());
}

Shape Shape::overlay(const Shape& other) const {
    std::vector<Stroke> all = strokes_;
    all.insert(all.end(), other.strokes_.begin(), other.strokes_.end());
    return Shape(std::move(all));
}

Shape turned(const Shape& shape, Turn turn) {
    std::vector<Stroke> out;
    for (const Stroke& s : shape.strokes()) {
        if (s.kind == Stroke::Kind::Line) {
            // Built through Stroke::line again because a turn can change which end is the smaller
            // one.
            out.push_back(Stroke::line(movePoint(s.a, turn), movePoint(s.b, turn)));
        } else {
            out.push_back(
                Stroke::arc(movePoint(s.a, turn), s.radius, moveQuadrant(s.quadrant, turn)));
        }
    }
    return Shape(std::move(out));
}

std::optional<Shape> curved(const Shape& shape) {
    std::vector<Stroke> out;
    const bool arcsBent = bendArcs(shape, out);
    if (!shape.hasStraight() && !arcsBent) {
        return std::nullopt;
    }
    for (const Run& r : straightRuns(shape)) {
        const int length = std::max(std::abs(r.to.x - r.from.x), std::abs(r.to.y - r.from.y));
        if ((r.from.x != r.to.x && r.from.y != r.to.y) || length % 2 != 0) {
            return std::nullopt; // a diagonal, or a run whose middle is off the lattice
        }
        // Exact for negative ends too: the length is even, so the coordinates of the two ends add
        // up to even numbers.
        const Point middle{(r.from.x + r.to.x) / 2, (r.from.y + r.to.y) / 2};
        const int radius = length / 2;
        if (r.from.x == r.to.x) { // drawn upward, its left is -x
            out.push_back(Stroke::arc(middle, radius, Quadrant::NW));
            out.push_back(Stroke::arc(middle, radius, Quadrant::SW));
        } else { // drawn leftward, its left is -y
            out.push_back(Stroke::arc(middle, radius, Quadrant::SW));
            out.push_back(Stroke::arc(middle, radius, Quadrant::SE));
        }
    }
    // Arcs of different runs can coincide, and the constructor merges them. Plus gives NW and SW
    // from the vertical bar, SW and SE from the horizontal one, and ends as the three quarters
    // open at NE.
    return Shape(std::move(out));
}

// Writes straight runs first, then arcs. parseShapeText cuts the runs into the same unit steps, so
// the text reads back as the same shape, and an empty shape as empty text.
std::string shapeText(const Shape& shape) {
    std::string out;
    const auto add = [&](const std::string& item) {
        if (!out.empty()) {
            out += "; ";
        }
        out += item;
    };
    const auto point = [](Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); };
    for (const Run& r : straightRuns(shape)) {
        add("line " + point(r.from) + " " + point(r.to));
    }
    for (const Stroke& s : shape.strokes()) {
        if (s.kind == Stroke::Kind::Arc) {
            add("arc " + point(s.a) + " " + std::to_string(s.radius) + " " +
                std::string(kQuadrantNames[static_cast<int>(s.quadrant)]));
        }
    }
    return out;
}

// Items may come in any order or repeat, as the constructor sorts them out, and blank items are
// skipped. One bad item rejects the whole text.
std::optional<Shape> parseShapeText(std::string_view text) {
    std::vector<Stroke> strokes;
    while (!text.empty()) {
        const std::size_t semi = text.find(';');
        const std::string_view item = text.substr(0, semi);
        text = semi == std::string_view::npos ? std::string_view{} : text.substr(semi + 1);
        const auto w = words(item);
        if (w.empty()) {
            continue;
        }
        Point p;
        Point q;
        int radius = 0;
        if (w[0] == "line" && w.size() == 3 && parsePoint(w[1], p) && parsePoint(w[2], q)) {
            try {
                addRun(strokes, p, q);
            } catch (const std::invalid_argument&) {
                return std::nullopt;
            }
        } else if (w[0] == "arc" && w.size() == 4 && parsePoint(w[1], p) &&
                   parseInt(w[2], radius) && radius > 0) {
            const auto it = std::find(kQuadrantNames.begin(), kQuadrantNames.end(), w[3]);
            if (it == kQuadrantNames.end()) {
                return std::nullopt;
            }
            strokes.push_back(
                Stroke::arc(p, radius, static_cast<Quadrant>(it - kQuadrantNames.begin())));
        } else {
            return std::nullopt;
        }
    }
    return Shape(std::move(strokes));
}

} // namespace glyph::content
