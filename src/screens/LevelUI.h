#pragma once

#include "screens/GUIDialogBase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace glyph {

class LevelUIItem;
class Node;
class RuleTables;
class StateSwitcher;
class UserData;

// The level list: every level on four pages, won ones ticked, locked ones shut, the
// player's current level marked. Page 0 (the first four levels) always stands above the
// tabs of pages 1 to 3; each opening shows the current level's page.
class LevelUI : public GUIDialogBase {
public:
    static constexpr int kPageCount = 4;

    // Builds one level button as the last child of the container it is given and returns
    // the button's root, which carries its LevelUIItem.
    using ItemTemplate = std::function<Node*(Node& container)>;

    LevelUI() { animTime = 0.3f; }

    // The level buttons, index i for level i; made at the first opening.
    std::vector<LevelUIItem*> levelUIItems;
    ItemTemplate levelUIItemPrefab;                           // scene
    std::array<Node*, kPageCount> levelUIItemParents{};       // one container per page (scene)
    std::array<StateSwitcher*, kPageCount> visualStatesBtn{}; // page tabs: 0 not chosen, 1 chosen
    UserData* userData = nullptr;                             // the live record, at each opening
    // The level names come from the loaded tables (the game manager's); not owned.
    const RuleTables* ruleTables = nullptr;

    // The page a level's button sits on: 0 to 3 on page 0, 4 to 11 on 1, 12 to 19 on 2.
    static int pageOf(int levelIndex);

    void Show(UIManager* _uIManager, const DialogParameter& parameter) override;
    void OnBack() override;

    // A page tab: shows page `Index`; tabs 1 to 3 are exclusive, page 0 is never hidden.
    void OnBtnLevelClick(int Index);
    // Starts level `index` (a level button).
    void OnPlay(int index);
    // The settings button.
    void OnSetting();

    // The page last chosen, -1 before the first opening.
    int chosenPage() const { return chosenPage_; }

    const char* className() const override { return "LevelUI"; }

private:
    // Open and not on its way out: a second tap on a level while the list fades out would
    // start it twice.
    bool takesTaps() const;

    int chosenPage_ = -1;
};

} // namespace glyph
