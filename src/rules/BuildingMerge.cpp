/*
 * Recomputes the merged letter when incoming links change, then hands over to the base class.
 */
#include "rules/BuildingMerge.h"

#include "rules/BuildingHost.h"
#include "rules/tables/OutputRules.h"

namespace glyph {

void BuildingMerge::OnUpdateInGoingLine() {
    // One link on two ports gives 0 without consulting the recipes.
    outputID(inGoLines.size() < Ins.size() ? 0 : calculateOutput());
    BuildingBase::OnUpdateInGoingLine();
}

int BuildingMerge::calculateOutput() {
    return gameManager
               ? glyph::calculateOutput(gameManager->ruleTables().MergeConfig, incomingLetters())
               : 0;
}

bool BuildingMerge::isMatch(const listInt& recipe) {
    return glyph::isMatch(recipe, incomingLetters());
}

} // namespace glyph
