/*
 * Fills one level button: name, number, tick, stars, current mark and open or locked look. Init
 * may run at each opening; it writes the name and number once and works out the rest afresh from
 * the player's record. The look it sets also decides whether a click is passed on to the list.
 */
#include "screens/LevelUIItem.h"

#include "platform/core/Node.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/StateSwitcher.h"
#include "platform/ui/TextLabel.h"
#include "player/StarRecord.h"
#include "player/Texts.h"
#include "player/UserData.h"
#include "player/UserModel.h"
#include "rules/tables/RuleTables.h"
#include "screens/LevelUI.h"

#include <cstddef>
#include <string>

namespace glyph {

int LevelUIItem::lookFor(int levelIndex, const UserData& userData) {
    // Once the first four are won every level is open, in its page's style.
    if (userData.isFirstXLevelDone(4)) {
        // With the first four won, level 13 gets kOpenPage2 and level 20 kOpenPage3.
        if (levelIndex >= 20) {
            return kOpenPage3;
        }
        return levelIndex >= 12 ? kOpenPage2 : kOpen;
    }
    if (levelIndex == 0) {
        return kOpen;
    }
    if (levelIndex <= 3) {
        // Level 2 opens once level 1 is done; level 0 is handled above, so the index here is at
        // least 0.
        return userData.isLevelDone(levelIndex - 1) ? kOpen : kLocked;
    }
    return kLocked;
}

int LevelUIItem::starsOf(int levelIndex, const RuleTables* tables) {
    const UserModel* model = UserModel::Instance;
    if (!model) {
        return 0;
    }
    // Stars on record win; only without them are they worked out from the best result.
    if (const int stars = model->StarsOf(levelIndex); stars > 0) {
        return stars;
    }
    const int best = model->BestOf(levelIndex);
    if (best <= 0) {
        return 0;
    }
    const bool hasPar =
        tables && levelIndex >= 0 && static_cast<std::size_t>(levelIndex) < tables->par.size();
    // A level without a par entry passes 0 as its par.
    return starsFor(best, hasPar ? tables->par[static_cast<std::size_t>(levelIndex)] : 0);
}

void LevelUIItem::Init(std::int32_t _levelIndex, LevelUI* _levelUI, const UserData& userData) {
    levelUI = _levelUI;
    levelIndex = _levelIndex;
    // The name and number are not written again, so a button must keep the level it was first
    // given.
    if (isFirstInit) {
        isFirstInit = false;
        const RuleTables* tables = levelUI ? levelUI->ruleTables : nullptr;
        if (TitleText && tables && levelIndex >= 0 &&
            static_cast<std::size_t>(levelIndex) < tables->levelName.size()) {
            LocalizedText::set(*TitleText, tables->levelName[static_cast<std::size_t>(levelIndex)],
                               levelTextContext(levelIndex));
        }
        if (numberText) {
            numberText->text = std::to_string(levelIndex + 1);
        }
    }
    if (doneCheckMark) {
        doneCheckMark->setActive(userData.isLevelDone(levelIndex));
    }
    const int earned = starsOf(levelIndex, levelUI ? levelUI->ruleTables : nullptr);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (stars[i]) {
            // Two earned stars light entries 0 and 1 and switch off entry 2 if there is one.
            stars[i]->setActive(static_cast<int>(i) < earned);
        }
    }
    if (starRow) {
        starRow->setActive(earned > 0);
    }
    if (currentMark) {
        currentMark->setActive(levelIndex == userData.CurrentLevel);
    }
    if (visualState) {
        visualState->setState(lookFor(levelIndex, userData));
    }
}

void LevelUIItem::OnClick() {
    // The lock is read from the displayed state, so a button without a state switcher takes no
    // clicks.
    if (!visualState || visualState->state() == kLocked || !levelUI) {
        return;
    }
    levelUI->OnPlay(levelIndex);
}

} // namespace glyph
