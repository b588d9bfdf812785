/*
 * Works out a link's letter and port index from its ends on each call, so a changed output needs
 * no update here.
 */
#include "rules/BuildingLink.h"

#include "rules/BuildingBase.h"

#include <cstddef>

namespace glyph {

int BuildingLink::letter() const {
    return from ? from->outputID() : 0;
}

int BuildingLink::toPortIndex() const {
    if (!to) {
        return -1;
    }
    for (std::size_t i = 0; i < to->Ins.size(); ++i) {
        if (to->Ins[i] == toPos) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace glyph
