/*
 * Takes the output from the curve table, or 0 without a manager, before the base walk passes the
 * change downstream.
 */
#include "rules/BuildingCurve.h"

#include "rules/BuildingHost.h"
#include "rules/tables/OutputRules.h"

namespace glyph {

void BuildingCurve::OnUpdateInGoingLine() {
    outputID(gameManager ? singleInputRule(gameManager->ruleTables().CurveConfig, incomingLetters(),
                                           Ins.size())
                         : 0);
    BuildingBase::OnUpdateInGoingLine();
}

} // namespace glyph
