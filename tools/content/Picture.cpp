/*
 * Turns a shape into SVG text, one path per stroke, by mapping lattice points through px and py.
 * Unit line steps and quarter arcs become separate paths, and the round caps close the joins
 * between them. The empty shape returns early with three dots.
 */
#include "Picture.h"

namespace glyph::content {

namespace {

// Letter box -2..2 onto the picture's 0..100 view box, 10 units of margin, y down.
int px(int x) {
    return 50 + 20 * x;
}
int py(int y) {
    return 50 - 20 * y;
}

std::string num(int v) {
    return std::to_string(v);
}

} // namespace

std::string letterPicture(const Shape& shape) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" "
                      "viewBox=\"0 0 100 100\">\n";
    if (shape.empty()) {
        svg += "<g fill=\"#9aa3b8\">\n";
        for (int x : {30, 50, 70}) {
            svg += "<circle cx=\"" + num(x) + "\" cy=\"50\" r=\"5\"/>\n";
        }
        svg += "</g>\n</svg>\n";
        return svg;
    }
    svg += "<g fill=\"none\" stroke=\"#1d2b53\" stroke-width=\"9\" stroke-linecap=\"round\" "
           "stroke-linejoin=\"round\">\n";
    for (const Stroke& s : shape.strokes()) {
        if (s.kind == Stroke::Kind::Line) {
            svg += "<path d=\"M" + num(px(s.a.x)) + " " + num(py(s.a.y)) + " L" + num(px(s.b.x)) +
                   " " + num(py(s.b.y)) + "\"/>\n";
            continue;
        }
        // Quarter q runs counter-clockwise from q * 90 degrees; on the y-down view box that is
        // the negative sweep.
        static constexpr int cosQ[5] = {1, 0, -1, 0, 1};
        static constexpr int sinQ[5] = {0, 1, 0, -1, 0};
        // The NW quarter of radius 2 about 0,0 has q = 1 and r = 40, so it runs from 50,10 to
        // 10,50.
        const int q = static_cast<int>(s.quadrant);
        const int r = 20 * s.radius;
        const int sx = px(s.a.x) + r * cosQ[q];
        const int sy = py(s.a.y) - r * sinQ[q];
        // For SE, q + 1 is 4; the fifth table entry repeats the first, which closes the circle
        // without a modulo.
        const int ex = px(s.a.x) + r * cosQ[q + 1];
        const int ey = py(s.a.y) - r * sinQ[q + 1];
        svg += "<path d=\"M" + num(sx) + " " + num(sy) + " A" + num(r) + " " + num(r) + " 0 0 0 " +
               num(ex) + " " + num(ey) + "\"/>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

} // namespace glyph::content
