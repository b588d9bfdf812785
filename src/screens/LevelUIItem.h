#pragma once

#include "platform/core/Component.h"

#include <array>
#include <cstdint>

namespace glyph {

class LevelUI;
class Node;
struct RuleTables;
class StateSwitcher;
class TextLabel;
class UserData;

// One level button of the level list.
class LevelUIItem : public Component {
public:
    // Looks of `visualState`.
    static constexpr int kLocked = 0;
    // Open, in the style of pages 0 and 1 (every open level while the first four are not
    // all won).
    static constexpr int kOpen = 1;
    static constexpr int kOpenPage2 = 2; // levels 12 to 19
    static constexpr int kOpenPage3 = 3; // levels 20 and above

    TextLabel* TitleText = nullptr;  // the level's name (template)
    TextLabel* numberText = nullptr; // the level's number as players count, from 1 (template)
    StateSwitcher* visualState = nullptr;
    Node* doneCheckMark = nullptr; // the tick of a won level
    // The level's stars, left to right: the first starsOf() of them are shown, in their row
    // (shown once there is one).
    std::array<Node*, 3> stars{};
    Node* starRow = nullptr;
    Node* currentMark = nullptr; // marks the player's current level
    std::int32_t levelIndex = 0;
    LevelUI* levelUI = nullptr;
    bool isFirstInit = true;

    // The look a level's button takes for this record.
    static int lookFor(int levelIndex, const UserData& userData);

    // The level's stored stars; for a level an older version kept a best of but no stars,
    // the stars that best earns against the level's par; 0 for a level never won without
    // a hint.
    static int starsOf(int levelIndex, const RuleTables* tables);

    // Brings the button up to date with the record and the bests; the texts are written on the
    // first call.
    void Init(std::int32_t _levelIndex, LevelUI* _levelUI, const UserData& userData);
    // The button's click: starts the level unless it is locked.
    void OnClick();
};

} // namespace glyph
