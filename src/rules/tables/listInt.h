#pragma once

#include <vector>

namespace glyph {

// One merge recipe: its letters in the order they were written. A letter may repeat (4+4).
class listInt {
public:
    listInt() = default;
    explicit listInt(std::vector<int> letters) : vs(std::move(letters)) {}

    std::vector<int> vs;

    bool operator==(const listInt&) const = default;
};

} // namespace glyph
