#pragma once

#include "Shape.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyph::content {

struct Letter {
    int id = 0;
    std::string name;        // short, no commas: "D", "Reversed C", "Theta"
    std::string description; // the picture in words
    Shape shape;
};

// The game's letters: every shape that letter 1 ("I", the one vertical stroke the supply
// makes) can become through curve, flip, mirror and merge buildings. Entry 0 is the "no
// letter" placeholder with an empty shape.
class LetterSet {
public:
    // Letter IDs follow the order of discovery: each letter in turn is curved, turned
    // counter-clockwise, clockwise, mirrored about both axes, then overlaid with every letter
    // found before it and itself; a new shape brings its turns and mirrors along. Discovery
    // stops when the next shape's family would pass `maxLetters` letters; rules whose result
    // was not kept have no table entry. Uncapped the set holds 639 letters, and their
    // three-input recipes would fill a table of 150 MB; the default keeps within the size
    // budget of the shipped assets.
    static LetterSet closureOfI(int maxLetters = 127);
    // A set read back from its text form (assets/Letters/Letters.txt).
    static std::optional<LetterSet> parse(std::string_view text, std::string* error = nullptr);

    const std::vector<Letter>& letters() const { return letters_; }
    int size() const { return static_cast<int>(letters_.size()); } // including entry 0
    const Letter& operator[](int id) const { return letters_.at(static_cast<std::size_t>(id)); }
    std::optional<int> find(const Shape& shape) const;
    std::optional<int> byName(std::string_view name) const;
    // A comment header, then "id | name | strokes | description" per letter, entry 0 first.
    std::string text() const;

private:
    std::vector<Letter> letters_;
};

// Name and description of a shape, from its vertical and horizontal bars and the quarters
// of the letter circle it holds.
std::pair<std::string, std::string> nameShape(const Shape& shape);

// The rule tables that follow from a letter set, each entry in letter ID order.
struct DerivedTables {
    using Pairs = std::vector<std::pair<int, int>>;
    Pairs curve;
    Pairs flipClockwise;
    Pairs flipCounterClockwise;
    Pairs mirrorVertical;
    Pairs mirrorHorizontal;
    // Output letter → recipes. A recipe is a set of two (or three) different letters whose
    // overlay is the output and none of which is already covered by the others: a merge
    // always shows every one of its inputs.
    std::vector<std::pair<int, std::vector<std::vector<int>>>> merge;
};

DerivedTables deriveTables(const LetterSet& set, int maxMergeInputs);

} // namespace glyph::content
