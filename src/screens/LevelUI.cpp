/*
 * Builds the level list, switches its pages and starts the chosen level. The first opening makes
 * the buttons from the template; each opening with a player record refreshes them and turns to the
 * current level's page. A tapped button comes back through OnPlay, which stores the level before
 * announcing the start.
 */
#include "screens/LevelUI.h"

#include "platform/core/Node.h"
#include "platform/ui/StateSwitcher.h"
#include "player/UserModel.h"
#include "rules/tables/Config.h"
#include "screens/LevelUIItem.h"
#include "screens/UIManager.h"

namespace glyph {

int LevelUI::pageOf(int levelIndex) {
    if (levelIndex < 4) {
        return 0;
    }
    if (levelIndex < 12) {
        return 1;
    }
    return levelIndex < 20 ? 2 : 3;
}

bool LevelUI::takesTaps() const {
    return uIManager && node().activeSelf() && !fadingOut();
}

void LevelUI::Show(UIManager* _uIManager, const DialogParameter& parameter) {
    GUIDialogBase::Show(_uIManager, parameter);
    userData = UserModel::recordIn(world());
    // Later openings reuse the buttons and only refresh their state.
    if (levelUIItems.empty() && levelUIItemPrefab) {
        levelUIItems.reserve(Config::totalLevel);
        for (int i = 0; i < Config::totalLevel; ++i) {
            Node* container = levelUIItemParents[static_cast<std::size_t>(pageOf(i))];
            Node* copy = container ? levelUIItemPrefab(*container) : nullptr;
            if (LevelUIItem* item = copy ? copy->getComponent<LevelUIItem>() : nullptr) {
                // Init below takes a button's place in this list as its level index, so the order
                // must stay that of the levels.
                levelUIItems.push_back(item);
            }
        }
        // Gives the tabs a defined state even if no page is chosen below.
        OnBtnLevelClick(1);
    }
    if (userData) {
        for (std::size_t i = 0; i < levelUIItems.size(); ++i) {
            levelUIItems[i]->Init(static_cast<std::int32_t>(i), this, *userData);
        }
        // The page of the level the player is at; page 0 is always in view, so for its levels
        // the tabs stay as they were.
        const int page = pageOf(userData->CurrentLevel);
        // Level 13 turns to page 2. A current level at or past totalLevel leaves the tabs alone.
        if (!levelUIItems.empty() && page > 0 && userData->CurrentLevel < Config::totalLevel) {
            OnBtnLevelClick(page);
        }
    }
    uIManager->currentUI = this;
}

void LevelUI::OnBack() {
    if (!uIManager || fadingOut()) {
        return;
    }
    uIManager->ShowHomeUI();
    Hide();
}

void LevelUI::OnBtnLevelClick(int Index) {
    // The index goes straight into fixed arrays of kPageCount entries, so it is checked first.
    if (Index < 0 || Index >= kPageCount) {
        return;
    }
    // Page 0 is left as it is: it stands above the tabs.
    for (std::size_t k = 1; k < visualStatesBtn.size(); ++k) {
        if (visualStatesBtn[k]) {
            visualStatesBtn[k]->setState(0);
        }
        if (levelUIItemParents[k]) {
            levelUIItemParents[k]->setActive(false);
        }
    }
    // Shown after the loop has hidden pages 1 to 3, so choosing 2 leaves pages 0 and 2 in view.
    const auto chosen = static_cast<std::size_t>(Index);
    if (visualStatesBtn[chosen]) {
        visualStatesBtn[chosen]->setState(1);
    }
    if (levelUIItemParents[chosen]) {
        levelUIItemParents[chosen]->setActive(true);
    }
    chosenPage_ = Index;
}

void LevelUI::OnPlay(int index) {
    if (!takesTaps() || index < 0 || index >= Config::totalLevel) {
        return;
    }
    UIManager* ui = uIManager;
    ui->currentUI = nullptr;
    ui->HideHomeUI();
    if (UserModel* model = UserModel::instanceIn(world())) {
        // Must precede OnStartGame, whose listeners would otherwise find the old level.
        model->userData.CurrentLevel = index;
    }
    Hide();
    ui->OnStartGame.fire();
}

void LevelUI::OnSetting() {
    if (takesTaps()) {
        uIManager->ShowPauseGameUI(false);
    }
}

} // namespace glyph
