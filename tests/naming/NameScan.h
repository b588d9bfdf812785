#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glyph::naming {

// One place where a source file breaks the project's naming.
struct NameFault {
    int line = 0;
    std::string name;
    std::string rule; // which rule, in words
};

// Checks one C++ source text. Comments, string and character literals (raw strings too) are
// skipped, so node names and log texts a script relies on ("tempHodler") stay as they are.
// The rules:
//  - no reserved identifier (`_X...` or one with `__`), except the compiler's own names;
//  - a class, struct, union or enum defined here is named in PascalCase;
//  - a namespace is named in lower case;
//  - none of the misspellings the code once had comes back.
std::vector<NameFault> scanNames(std::string_view source);

} // namespace glyph::naming
