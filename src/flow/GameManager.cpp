#include "flow/GameManager.h"

#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/services/TextResources.h"
#include "rules/Config.h"

namespace glyph {

void GameManager::onCreate() {
    InitConfig();
}

TextLoader GameManager::textLoader() const {
    const TextResources* text = world().services().text;
    return [text](const std::string& path) -> std::optional<std::string> {
        return text ? text->load(path) : std::nullopt;
    };
}

void GameManager::reportConfigError(DataError error) {
    world().log().error(error.message());
    configError_ = std::move(error);
}

void GameManager::InitConfig() {
    configError_.reset();
    RuleTables tables;
    std::optional<DataError> error = loadRuleTables(textLoader(), tables);
    Flip_Counter_Clockwise_Config = std::move(tables.Flip_Counter_Clockwise_Config);
    Mirror_Vertical_Config = std::move(tables.Mirror_Vertical_Config);
    CurveConfig = std::move(tables.CurveConfig);
    Flip_Clockwise_Config = std::move(tables.Flip_Clockwise_Config);
    Mirror_Horizontal_Config = std::move(tables.Mirror_Horizontal_Config);
    MergeConfig = std::move(tables.MergeConfig);
    LevelConfig = std::move(tables.LevelConfig);
    Config::levelName.insert(Config::levelName.end(), tables.levelName.begin(),
                             tables.levelName.end());
    if (error) {
        reportConfigError(std::move(*error));
    }
}

BasicTable GameManager::LoadBasicConfig(const std::string& fileName) {
    BasicTable table;
    if (auto error = loadBasicTable(textLoader(), fileName, table)) {
        reportConfigError(std::move(*error));
    }
    return table;
}

void GameManager::CheckWin() {
    ++checkWinCalls_;
}

} // namespace glyph
