#include "flow/GameManager.h"

#include "flow/DelayedCall.h"
#include "flow/GameSound.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "rules/BuildingBase.h"
#include "rules/EngineText.h"
#include "screens/UIManager.h"

#include <locale>
#include <utility>

namespace glyph {

void GameManager::onCreate() {
    world().time().targetFrameRate = 60;
    // Numbers are read and written with a '.' and no grouping, whatever the machine's
    // language: the classic locale, for C and C++ alike.
    std::locale::global(std::locale::classic());
    // Input takes every finger as it comes: there is no single-touch mode to leave.
    InitConfig();
    for (BuildingBase* b : buildingUIs) {
        if (b) {
            b->OnAdd(this, StageBuilding::onUI, nullptr, 0, 0, true);
        }
    }
    if (BuildingUIContent) {
        BuildingUIContent_basepos = BuildingUIContent->anchoredPosition();
    }
}

void GameManager::reportConfigError(DataError error) {
    world().log().error(error.message());
    configError_ = std::move(error);
}

void GameManager::InitConfig() {
    configError_.reset();
    RuleTables loaded;
    const TextLoader load = textLoaderOf(world().services().text);
    std::optional<DataError> error = loadRuleTables(load, loaded);
    if (!error) {
        error = loadParTable(load, TableLimits{loaded.letterCount, Config::totalLevel}, loaded.par);
    }
    tables_ = std::move(loaded);
    if (error) {
        reportConfigError(std::move(*error));
    }
}

BasicTable GameManager::LoadBasicConfig(const std::string& fileName) {
    BasicTable table;
    const TableLimits limits{tables_.letterCount, Config::totalLevel};
    if (auto error =
            loadBasicTable(textLoaderOf(world().services().text), fileName, limits, table)) {
        reportConfigError(std::move(*error));
    }
    return table;
}

void GameManager::playSound(std::string_view name) {
    if (history_.restoring()) {
        return; // a step put back makes one sound of its own, not the placing and linking ones
    }
    PlayGameSound(world(), name);
    VibrateForGameSound(world(), name);
}

void GameManager::delayedCall(float seconds, DelayedAction action) {
    // The screen manager's frame loop carries delayed calls; a manager alone (tests, tools)
    // keeps its own.
    if (UIManager* ui = UIManager::instanceIn(world())) {
        ui->DelayCall(seconds, std::move(action));
        return;
    }
    DelayedGameCall(world(), this, seconds, std::move(action));
}

} // namespace glyph
