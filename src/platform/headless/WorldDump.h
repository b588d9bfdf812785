#pragma once

#include "platform/headless/DumpRegistry.h"

#include <nlohmann/json.hpp>

namespace glyph {

class Node;
class World;

// The state of `world` as one JSON object: one key per contributor of `parts` (a failing
// one logs an error line and is null), then "time", "frame", "paused", "log", "logDropped"
// and "nodes" (the active nodes' tree), which no contributor can replace. The headless
// runner's dump, and the page's window.glyphmill.dump() in the browser build.
nlohmann::json dumpWorld(World& world, const DumpRegistry& parts);

// The active children of `root`, each with its name, tag, world position and children.
nlohmann::json nodeTree(const Node& root);

} // namespace glyph
