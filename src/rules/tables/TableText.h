#pragma once

#include <string_view>
#include <vector>

namespace glyph {

// The plain comma-separated text of the rule tables: no quoting, every comma ends a cell.

// Removes white space at both ends: ASCII spaces, tabs, CR, LF, VT, FF, and the Unicode
// white-space characters written in UTF-8 (no-break space, ideographic space, ...).
std::string_view trimText(std::string_view text);

// Splits at every `separator`; consecutive separators give empty parts, so a part's index
// never shifts. Clears `parts` first.
void splitText(std::string_view text, char separator, std::vector<std::string_view>& parts);

enum class NumberCell { Ok, NotWhole, OutOfRange };

// A whole decimal number in the 32-bit signed range with an optional sign, white space
// around it allowed and nothing else.
NumberCell parseNumberCell(std::string_view cell, int& value);

} // namespace glyph
