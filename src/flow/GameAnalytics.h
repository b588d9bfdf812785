#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace glyph {

// An analytics event: its name and its parameters as name, value pairs, flattened
// ({"level", "4"}). The analytics service plugs its logger into the game manager; until
// one is there the events go nowhere. The game never waits for or reads an answer.
using AnalyticsLogger =
    std::function<void(std::string_view eventName, std::span<const std::string_view> eventMess)>;

} // namespace glyph
