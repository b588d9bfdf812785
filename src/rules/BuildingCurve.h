#pragma once

#include "rules/BuildingBase.h"

namespace glyph {

// Turns the incoming letter by the curve table.
class BuildingCurve : public BuildingBase {
public:
    void OnUpdateInGoingLine() override;
};

} // namespace glyph
