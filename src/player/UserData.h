#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// Everything the game remembers between runs. The members' order is the stored text's.
class UserData {
public:
    bool IsSound;
    bool IsMusic;
    // One entry per level index: 1 once won, 0 before.
    std::vector<std::int32_t> levelCompleted;
    // The level played next, or being played.
    std::int32_t CurrentLevel;
    // True until the first level is won: the app then opens straight into a level.
    bool isFirstPlay;
    float BaseMapScale;

    // The defaults, with an empty level list.
    UserData();

    // The record of a player with no stored record: the defaults and one 0 per level.
    void Init();

    // Callers stay inside the list (loading guarantees one entry per level).
    bool isLevelDone(int level) const;
    // Whether levels 0 to X - 1 are all won; true for X <= 0.
    bool isFirstXLevelDone(int X) const;
    // Marks a level won. Nothing else changes and nothing is saved.
    void updateComplete(int level);

private:
    void _init();
};

// The stored text: one JSON object on one line, no white space, members in declaration
// order, BaseMapScale in its shortest round-trip form with ".0" when whole.
std::string userDataText(const UserData& record);

// Fills `record` from a stored text: members present overwrite, list entries are appended,
// missing members keep their values, unknown members are skipped. A BaseMapScale outside
// the zoom limits is clamped and a CurrentLevel that is no level index reads as 0.
//
// Returns an empty string when the text is a record, else why it is not (the text is not
// JSON, not an object, or a known member has the wrong type: a switch that is not true or
// false, a list that is not an array of integers from 0 to 2147483647, a CurrentLevel that
// is not an integer, a BaseMapScale that is not a number). `record` is then left as it was.
std::string readUserData(std::string_view text, UserData& record);

} // namespace glyph
