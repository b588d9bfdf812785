#pragma once

#include "base/PrintableText.h"

#include <string>

namespace glyph {

// A defect in a shipped rule table: where it is and what is wrong. `message()` is the one
// line shown to the player and to level designers, e.g.
//   Config/Dev Config - Merge:7: cell 4: "2+" is not a whole number
struct DataError {
    std::string resource; // the text resource's path, "Config/Dev Config - Merge"
    int line = 0;         // line of the file, the header being line 1; 0: the whole resource
    int cell = -1;        // cell of the line, counted from 0; -1: the line as a whole
    std::string what;

    std::string message() const {
        std::string m = resource;
        if (line > 0) {
            m += ':' + std::to_string(line);
        }
        m += ": ";
        if (cell >= 0) {
            m += "cell " + std::to_string(cell) + ": ";
        }
        // Cells quote the file's own bytes, which may hold anything.
        return printableLine(m + what);
    }
    bool operator==(const DataError&) const = default;
};

} // namespace glyph
