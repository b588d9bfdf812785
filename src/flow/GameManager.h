#pragma once

#include "platform/core/Component.h"
#include "rules/DataError.h"
#include "rules/RuleTables.h"

#include <optional>
#include <string>
#include <vector>

namespace glyph {

// The game's conductor. So far it holds the rule tables and answers the buildings' win
// check; the level lifecycle, the map view and the tutorial join it later.
class GameManager : public Component {
public:
    // --- rule tables, filled by InitConfig and read-only afterwards ---
    BasicTable CurveConfig;
    BasicTable Flip_Clockwise_Config;
    BasicTable Flip_Counter_Clockwise_Config;
    BasicTable Mirror_Vertical_Config;
    BasicTable Mirror_Horizontal_Config;
    MergeTable MergeConfig;
    LevelTable LevelConfig;

    // Picture names of the letters, indexed by letter ID (from the scene).
    std::vector<std::string> CharIcon;

    // Loads the seven tables from the world's text resources, in turn. On a defect it
    // stops there (the failing table keeps the lines before it, the tables after it are
    // left as they were), logs the message as an error line and records it in
    // configError(): the game must not start on broken shipped data.
    void InitConfig();
    // "Config/" + fileName as a basic table. A defect is recorded as in InitConfig.
    BasicTable LoadBasicConfig(const std::string& fileName);
    const std::optional<DataError>& configError() const { return configError_; }

    // Asked by a result building each time it finds itself complete. The win test comes
    // with the level lifecycle; for now the calls are only counted.
    void CheckWin();
    int checkWinCalls() const { return checkWinCalls_; }

    void onCreate() override;

private:
    TextLoader textLoader() const;
    void reportConfigError(DataError error);

    std::optional<DataError> configError_;
    int checkWinCalls_ = 0;
};

} // namespace glyph
