#include "rules/BuildingCurve.h"

#include "flow/GameManager.h"
#include "rules/OutputRules.h"

namespace glyph {

void BuildingCurve::OnUpdateInGoingLine() {
    outputID(gameManager ? singleInputRule(gameManager->CurveConfig, incomingLetters(), Ins.size())
                         : 0);
    BuildingBase::OnUpdateInGoingLine();
}

} // namespace glyph
