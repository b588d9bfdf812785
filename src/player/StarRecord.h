#pragma once

#include <map>
#include <string>
#include <string_view>

namespace glyph {

// The stars a win earns: three at or under the level's par, two within par + 2, one
// otherwise, and one for a level without a par.
int starsFor(int placed, int par);
inline constexpr int kMostStars = 3;

// The most stars won per level, by level index, saved with the bests (store key "Stars").
// The stored text is a JSON object of level index to stars, e.g. {"3":3,"12":2}. Members
// this version does not read (a level it does not have, a value that is no star count: a
// later version's) are kept as they were and written back unchanged, in place of anything
// this version would write under the same name, so the record stays whole.
struct StarRecord {
    std::map<int, int> stars;
    std::map<std::string, std::string> kept; // member name to its JSON text

    bool empty() const { return stars.empty() && kept.empty(); }
    void clear() {
        stars.clear();
        kept.clear();
    }
};

std::string starRecordText(const StarRecord& record);
// Reads `text` into `out`. Returns why the text is no star record (not JSON, not an
// object; empty when it is one); `out` is then empty.
std::string readStarRecord(std::string_view text, int levelCount, StarRecord& out);

} // namespace glyph
