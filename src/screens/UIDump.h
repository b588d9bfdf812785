#pragma once

#include <nlohmann/json.hpp>

namespace glyph {

class UIManager;

// The dump's `ui` section: {"currentUI": class name or null, "open": [class names of the
// manager's dialogs that are switched on, in the order home, level list, pause, popup,
// tutorial], "levels": [{"look": 0..3, "done": bool} per level button, empty until the level
// list's first opening], "page": the level list's chosen page or null before that}; the
// last two only when the scene has a level list.
nlohmann::json uiDump(const UIManager& ui);

} // namespace glyph
