#include "rules/BuildingLink.h"

#include "rules/BuildingBase.h"

namespace glyph {

int BuildingLink::letter() const {
    return from ? from->outputID() : 0;
}

} // namespace glyph
