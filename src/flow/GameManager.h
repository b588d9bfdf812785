#pragma once

#include "platform/core/Component.h"
#include "rules/BuildingHost.h"
#include "rules/tables/DataError.h"
#include "rules/tables/RuleTables.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// The game's conductor. So far it holds the rule tables and answers the buildings' win
// check; the level lifecycle, the map view and the tutorial join it later.
//
// The loaded tables are the manager's own fields (`CurveConfig`, ..., `LevelConfig`, the
// level names `levelName` and the number of letters): InitConfig replaces them as one value.
class GameManager : public Component, public RuleTables, public BuildingHost {
public:
    // Picture names of the letters, indexed by letter ID (from the scene).
    std::vector<std::string> CharIcon;

    // Loads the letter list and the seven tables from the world's text resources into a
    // fresh value that replaces the manager's tables. On a defect the load stops there
    // (the failing table keeps the lines before it, the tables after it are empty), the
    // message is logged as an error line and recorded in configError(): the game must not
    // start on broken shipped data.
    void InitConfig();
    // "Config/" + fileName as a basic table, its letters checked against the loaded letter
    // list. A defect is recorded as in InitConfig.
    BasicTable LoadBasicConfig(const std::string& fileName);
    const std::optional<DataError>& configError() const { return configError_; }

    // The win test comes with the level lifecycle; for now the calls are only counted.
    void CheckWin() override;
    int checkWinCalls() const { return checkWinCalls_; }

    const RuleTables& ruleTables() const override { return *this; }
    const std::vector<std::string>& letterIcons() const override { return CharIcon; }
    void playSound(std::string_view name) override;
    void delayedCall(float seconds, DelayedAction action) override;

    void onCreate() override;

private:
    void reportConfigError(DataError error);

    std::optional<DataError> configError_;
    int checkWinCalls_ = 0;
};

} // namespace glyph
