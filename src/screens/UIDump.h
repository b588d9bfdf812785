#pragma once

#include <nlohmann/json.hpp>

namespace glyph {

class UIManager;

// The dump's `ui` section: {"currentUI": class name or null, "open": [class names of the
// manager's dialogs that are switched on, in the order home, level list, pause, popup,
// tutorial]}.
nlohmann::json uiDump(const UIManager& ui);

} // namespace glyph
