#include "flow/GameManager.h"

#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/services/TextResources.h"
#include "rules/Config.h"

#include <string_view>
#include <utility>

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
    // Each table in turn is replaced; a defect stops the load there, so the tables after
    // it stay as they were.
    const std::pair<std::string_view, BasicTable*> basics[] = {
        {kFlipCounterClockwiseFile, &Flip_Counter_Clockwise_Config},
        {kMirrorVerticalFile, &Mirror_Vertical_Config},
        {kCurveFile, &CurveConfig},
        {kFlipClockwiseFile, &Flip_Clockwise_Config},
        {kMirrorHorizontalFile, &Mirror_Horizontal_Config},
    };
    for (const auto& [file, table] : basics) {
        *table = LoadBasicConfig(std::string(file));
        if (configError_) {
            return;
        }
    }
    const TextLoader load = textLoader();
    if (auto error = loadMergeTable(load, MergeConfig)) {
        reportConfigError(std::move(*error));
        return;
    }
    if (auto error = loadLevelTable(load, LevelConfig, Config::levelName)) {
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
