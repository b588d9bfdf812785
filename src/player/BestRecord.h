#pragma once

#include <map>
#include <string>
#include <string_view>

namespace glyph {

// The fewest buildings the player placed to win each level, by level index. Stored apart
// from the player record (store key "Best") so the record's text never changes shape.
using BestRecord = std::map<int, int>;

// The stored text: a JSON object of level index to count, e.g. {"3":4}.
std::string bestRecordText(const BestRecord& best);
// Reads `text` into `out`. Returns why the text is no best record (empty when it is one);
// `out` is then empty: a record half read would show stars the player never earned.
std::string readBestRecord(std::string_view text, int levelCount, BestRecord& out);

} // namespace glyph
