/*
 * Decides when undo, redo and restart may run, and keeps their three buttons in line with that.
 * history_ holds the steps and carries them out; the methods here first check the level, the win,
 * and any press or restore under way. beginPress and endPress bracket one press, and historyKeys
 * closes a press left open before it looks at the keys.
 */
#include "flow/GameManager.h"

#include "platform/core/Input.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "screens/KeyBindings.h"

#include <utility>

namespace glyph {

bool GameManager::historyLevel() const {
    return isPlaying && currentLevel() >= kFirstLevelAfterTutorial;
}

bool GameManager::canStep(HistoryDirection direction) const {
    const GameHistory& steps = history_.steps();
    const std::size_t left =
        direction == HistoryDirection::Back ? steps.undoCount() : steps.redoCount();
    return historyLevel() && !isWin && left > 0;
}

bool GameManager::canUndo() const {
    return canStep(HistoryDirection::Back);
}

bool GameManager::canRedo() const {
    return canStep(HistoryDirection::Forward);
}

// Looks at what stands on the map, not at the step count: with every placed building gone there is
// nothing to restart, even if undo steps remain.
bool GameManager::canRestart() const {
    return historyLevel() && !isWin && PlacedBuildings() > 0;
}

bool GameManager::OnRestart() {
    if (!canRestart() || history_.pressing() || history_.restoring()) {
        return false;
    }
    const bool done = history_.restart();
    refreshHistoryControls();
    return done;
}

MapSnapshot GameManager::snapshotMap() const {
    MapSnapshot s;
    history_.snapshotInto(s);
    return s;
}

void GameManager::beginPress() {
    // The flag is false on tutorial levels and while StopGame empties the map.
    history_.beginPress(!clearing_ && historyLevel());
}

void GameManager::endPress() {
    if (history_.endPress(!clearing_ && historyLevel())) {
        refreshHistoryControls();
    }
}

bool GameManager::stepHistory(HistoryDirection direction) {
    // The buttons and the keys both come through here, so neither can step while a press is open
    // or a restore is running.
    if (!canStep(direction) || history_.pressing() || history_.restoring()) {
        return false;
    }
    const bool done = history_.step(direction);
    refreshHistoryControls();
    return done;
}

bool GameManager::Undo() {
    return stepHistory(HistoryDirection::Back);
}

bool GameManager::Redo() {
    return stepHistory(HistoryDirection::Forward);
}

void GameManager::historyKeys(const Input& input) {
    // Every press ends while a finger is still reported; one whose end never came (its
    // building went away some other way) must not hold the history for good.
    if (history_.pressing() && input.touchCount() == 0) {
        // Done before the dialog check, so an open dialog does not keep a stale press alive.
        endPress();
    }
    if (dialogOpen()) {
        return;
    }
    if (actionPressed(input, GameAction::Undo)) {
        Undo();
    }
    if (actionPressed(input, GameAction::Redo)) {
        Redo();
    }
}

void GameManager::refreshHistoryControls() {
    const bool shown = currentLevel() >= kFirstLevelAfterTutorial;
    for (auto [button, live] : {std::pair{BtnUndo, canUndo()}, std::pair{BtnRedo, canRedo()},
                                std::pair{BtnRestart, canRestart()}}) {
        if (button) {
            // Shown and live are separate: past the tutorial a button stays visible but goes dead
            // when it has nothing to do.
            button->node().setActive(shown);
            button->setInteractable(live);
        }
    }
}

} // namespace glyph
