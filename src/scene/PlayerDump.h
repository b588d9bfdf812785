#pragma once

#include <nlohmann/json.hpp>

namespace glyph {

struct HeadlessHooks;

// The dump's `userData` section: the live player record as an object with its member
// names (null while there is no owner).
nlohmann::json userDataDump();

void registerPlayerHooks(HeadlessHooks& hooks);

} // namespace glyph
