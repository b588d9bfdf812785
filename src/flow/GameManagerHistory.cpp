#include "flow/GameManager.h"

#include "platform/core/Input.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"

#include <utility>

namespace glyph {

bool GameManager::historyLevel() const {
    return isPlaying && currentLevel() >= kFirstLevelAfterTutorial;
}

bool GameManager::canUndo() const {
    return historyLevel() && !isWin && history_.steps().undoCount() > 0;
}

bool GameManager::canRedo() const {
    return historyLevel() && !isWin && history_.steps().redoCount() > 0;
}

MapSnapshot GameManager::snapshotMap() const {
    MapSnapshot s;
    history_.snapshotInto(s);
    return s;
}

void GameManager::beginPress() {
    history_.beginPress(!clearing_ && historyLevel());
}

void GameManager::endPress() {
    if (history_.endPress(!clearing_ && historyLevel())) {
        refreshHistoryControls();
    }
}

bool GameManager::Undo() {
    if (!canUndo() || history_.pressing() || history_.restoring()) {
        return false;
    }
    const bool done = history_.undo();
    refreshHistoryControls();
    return done;
}

bool GameManager::Redo() {
    if (!canRedo() || history_.pressing() || history_.restoring()) {
        return false;
    }
    const bool done = history_.redo();
    refreshHistoryControls();
    return done;
}

void GameManager::historyKeys(const Input& input) {
    // Every press ends while a finger is still reported; one whose end never came (its
    // building went away some other way) must not hold the history for good.
    if (history_.pressing() && input.touchCount() == 0) {
        endPress();
    }
    if (dialogOpen()) {
        return;
    }
    if (input.keyPressedThisFrame(Key::Undo)) {
        Undo();
    }
    if (input.keyPressedThisFrame(Key::Redo)) {
        Redo();
    }
}

void GameManager::refreshHistoryControls() {
    const bool shown = currentLevel() >= kFirstLevelAfterTutorial;
    for (auto [button, live] : {std::pair{BtnUndo, canUndo()}, std::pair{BtnRedo, canRedo()}}) {
        if (button) {
            button->node().setActive(shown);
            button->setInteractable(live);
        }
    }
}

} // namespace glyph
