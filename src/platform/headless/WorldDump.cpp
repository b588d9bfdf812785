#include "platform/headless/WorldDump.h"

#include "platform/anim/ParticleEffect.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/headless/DumpRect.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

#include <cmath>
#include <exception>

namespace glyph {

namespace {

nlohmann::json vec3(Vec3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// On a nanosecond grid: a short, stable number for any clock (a scaled one too), still
// finer than anything a frame could tell apart.
double seconds(double t) {
    return std::round(t * 1e9) / 1e9;
}

// Whether the node puts something on the screen (a picture, a text, particles) or takes
// presses: the nodes a layout is proved on.
bool drawsOrTakesPresses(const Node& node) {
    for (const auto& c : node.components()) {
        const Component* comp = c.get();
        if (dynamic_cast<const Graphic*>(comp) || dynamic_cast<const ParticleEffect*>(comp) ||
            dynamic_cast<const PointerDownHandler*>(comp) ||
            dynamic_cast<const PointerClickHandler*>(comp)) {
            return true;
        }
    }
    return false;
}

void addNode(const Node& node, nlohmann::json& out) {
    if (!node.activeSelf()) {
        return;
    }
    nlohmann::json j;
    j["name"] = node.name;
    j["tag"] = node.tag;
    j["position"] = vec3(node.worldPosition());
    if (drawsOrTakesPresses(node)) {
        j["rect"] = dumpRect(node.worldRect());
    }
    j["children"] = nodeTree(node);
    out.push_back(std::move(j));
}

} // namespace

nlohmann::json nodeTree(const Node& root) {
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : root.children()) {
        addNode(*child, children);
    }
    return children;
}

nlohmann::json dumpWorld(World& world, const DumpRegistry& parts) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, contributor] : parts.entries()) {
        if (!contributor) {
            continue;
        }
        try {
            nlohmann::json part;
            contributor(part);
            out[name] = std::move(part);
        } catch (const std::exception& e) {
            world.log().error("dump: " + name + " failed: " + e.what());
            out[name] = nullptr;
        }
    }
    // The runner's own keys last, so no contributor can replace them.
    out["time"] = seconds(world.time().gameTime);
    out["frame"] = world.time().frameCount;
    out["paused"] = world.appPaused();
    nlohmann::json log = nlohmann::json::array();
    for (const LogLine& line : world.log().lines()) {
        log.push_back(
            {{"level", toString(line.level)}, {"text", line.text}, {"t", seconds(line.realTime)}});
    }
    out["log"] = std::move(log);
    out["logDropped"] = world.log().droppedLines();
    out["nodes"] = nodeTree(world.root());
    return out;
}

} // namespace glyph
