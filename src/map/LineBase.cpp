#include "map/LineBase.h"

#include "rules/BuildingBase.h"

namespace glyph {

int LineBase::letter() const {
    return from ? from->outputID() : 0;
}

} // namespace glyph
