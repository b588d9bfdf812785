#pragma once

namespace glyph {

// Where a building object lives.
enum class StageBuilding {
    onUI = 0,     // a toolbar building; pressing it makes a copy for placing
    gameplay = 1, // a building on the map
    temp = 2,     // a dragged copy, or a tutorial guide building
};

} // namespace glyph
