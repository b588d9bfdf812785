#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph::content {

// A point of the letter lattice. A letter is drawn in the box -2..2 on both axes, y up.
struct Point {
    int x = 0;
    int y = 0;
    auto operator<=>(const Point&) const = default;
};

// Quarter of a circle, counter-clockwise from the named direction's first axis.
enum class Quadrant { NE = 0, NW = 1, SW = 2, SE = 3 };

// One piece of ink. Straight strokes are kept as unit steps between neighbouring lattice
// points and round strokes as quarter circles, so two letters that look the same are the
// same set of pieces, and overlaying letters is a plain set union.
struct Stroke {
    enum class Kind { Line = 0, Arc = 1 };
    Kind kind = Kind::Line;
    Point a;        // line: the lower end (a < b); arc: the centre
    Point b;        // line: the upper end; arc: unused
    int radius = 0; // arc only
    Quadrant quadrant = Quadrant::NE;
    auto operator<=>(const Stroke&) const = default;

    static Stroke line(Point p, Point q);
    static Stroke arc(Point centre, int radius, Quadrant q);
};

// A letter's shape: its strokes, sorted and without repeats.
class Shape {
public:
    Shape() = default;
    explicit Shape(std::vector<Stroke> strokes);

    const std::vector<Stroke>& strokes() const { return strokes_; }
    bool empty() const { return strokes_.empty(); }
    bool hasStraight() const;
    // Every stroke of `other` is also in this shape.
    bool covers(const Shape& other) const;
    Shape overlay(const Shape& other) const;

    auto operator<=>(const Shape&) const = default;

private:
    std::vector<Stroke> strokes_;
};

// The four turns of a flip or mirror building, as rigid moves of the letter box.
enum class Turn { CounterClockwise, Clockwise, MirrorVertical, MirrorHorizontal };

Shape turned(const Shape& shape, Turn turn);

// The curve building's rule: every maximal straight run bends into the half circle of which
// it is the diameter, on the left of the run drawn upward (vertical runs) or leftward
// (horizontal runs); round strokes stay. A shape without straight strokes has nothing to
// bend (no result). Only axis-aligned runs can bend.
std::optional<Shape> curved(const Shape& shape);

// Text form, one stroke per ';'-separated item, straight runs joined back together:
//   "line 0,-2 0,2; arc 0,0 2 NW"
std::string shapeText(const Shape& shape);
// Reads the text form; nothing when it is malformed.
std::optional<Shape> parseShapeText(std::string_view text);

} // namespace glyph::content
