#pragma once

#include <set>
#include <string>
#include <string_view>

namespace glyph {

// The letters the player has delivered to a result building, in any level or daily
// puzzle: the book of letters shows them with their recipes. Stored under its own key
// ("LettersMade") as a JSON array of letter IDs in ascending order, e.g. [1,2,8].
using LettersMade = std::set<int>;

// Letter IDs beyond this are no letters of ours; a stored one is a damaged text.
inline constexpr int kLargestStoredLetter = 65535;

std::string lettersMadeText(const LettersMade& made);
// Reads `text` into `out`. Returns why the text is no such list (not JSON, not an array, an
// entry that is no letter ID from 1 to kLargestStoredLetter; empty when it is one); `out`
// is then empty.
std::string readLettersMade(std::string_view text, LettersMade& out);

} // namespace glyph
