#pragma once

#include "platform/core/Component.h"
#include "rules/BuildingLink.h"

namespace glyph {

// A link from one building's output port to one input port of another. The letter on it
// is always `from`'s current output. Routing and letter tokens come with the map.
class LineBase : public Component, public BuildingLink {};

} // namespace glyph
