#pragma once

#include "platform/core/Component.h"

namespace glyph {

class BuildingBase;

// A link from one building's output port to one input port of another. The letter on it
// is always `from`'s current output. Routing and letter tokens come with the map.
class LineBase : public Component {
public:
    BuildingBase* from = nullptr;
    BuildingBase* to = nullptr;
    int toPos = 0; // index of the input port in to->Ins

    // The letter the link carries: `from`'s output, 0 without a source.
    int letter() const;
};

} // namespace glyph
