#include "scene/MapDump.h"

#include "flow/GameManager.h"
#include "map/Line.h"
#include "map/LineBase.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessHooks.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/StateSwitcher.h"
#include "rules/BuildingFlip.h"
#include "rules/BuildingMirror.h"
#include "rules/BuildingResult.h"
#include "rules/GameplayConfig.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace glyph {

namespace {

using nlohmann::json;

// Map units to the thousandth: a dump should not show float dust.
float tidy(float v) {
    const float r = std::round(v * 1000.0f) / 1000.0f;
    return r == 0 ? 0.0f : r;
}

json pair(Vec2 v) {
    return json::array({tidy(v.x), tidy(v.y)});
}

Vec2 onMap(const GameManager& gm, const Node& n) {
    const Vec3 world = n.worldPosition();
    return gm.mapHolder ? gm.mapHolder->worldToLocal({world.x, world.y}) : Vec2{world.x, world.y};
}

std::string kindOf(BuildingBase& b) {
    const std::string_view made = b.world().pool().templateOf(&b.node());
    return made.empty() ? b.BuildingName : std::string(made);
}

// Which of the port pictures `looks` a port shows (0 free, 1 linked), or null for none of
// them (no picture, or one the port was given by something else).
json lookOf(const Node* port, const std::array<std::string, 2>& looks) {
    const Image* image = port ? port->getComponent<Image>() : nullptr;
    if (!image) {
        return nullptr;
    }
    for (std::size_t i = 0; i < looks.size(); ++i) {
        if (image->picture == looks[i]) {
            return i;
        }
    }
    return nullptr;
}

json portLooks(const GameManager& gm, const BuildingBase& b) {
    json ins = json::array();
    for (const Node* port : b.Ins) {
        ins.push_back(lookOf(port, gm.dotInSprite));
    }
    return {{"out", b.Out ? lookOf(b.Out, gm.dotOutSprite) : json(nullptr)},
            {"ins", std::move(ins)}};
}

// The opacity the building is drawn with: every enabled fade group above it multiplies in.
float opacity(const Node& n) {
    float alpha = 1;
    for (const Node* at = &n; at; at = at->parent()) {
        const auto* group = at->getComponent<FadeGroup>();
        if (group && group->enabled()) {
            alpha *= group->alpha();
        }
    }
    return alpha;
}

json building(const GameManager& gm, BuildingBase& b) {
    json out = json::object();
    out["kind"] = kindOf(b);
    out["position"] = pair(onMap(gm, b.node()));
    out["size"] = pair(b.node().size);
    out["snapOffset"] = pair(b.snapoffset);
    out["output"] = b.outputID();
    json state = nullptr;
    if (auto* flip = dynamic_cast<BuildingFlip*>(&b)) {
        state = flip->state;
    } else if (auto* mirror = dynamic_cast<BuildingMirror*>(&b)) {
        state = mirror->state;
    }
    out["state"] = state;
    auto* result = dynamic_cast<BuildingResult*>(&b);
    out["target"] = result ? json(result->outputID()) : json(nullptr);
    out["complete"] = result ? json(result->isCompleted) : json(nullptr);
    json ins = json::array();
    for (const Node* port : b.Ins) {
        ins.push_back(port ? pair(onMap(gm, *port)) : json(nullptr));
    }
    out["ins"] = std::move(ins);
    out["out"] = b.Out ? pair(onMap(gm, *b.Out)) : json(nullptr);
    out["looks"] = portLooks(gm, b);
    out["alpha"] = std::round(double{opacity(b.node())} * 1000) / 1000;
    return out;
}

json indexIn(const std::vector<BuildingBase*>& list, const BuildingBase* b) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == b) {
            return i;
        }
    }
    return nullptr;
}

int cell(float v) {
    return static_cast<int>(std::nearbyint(v / GameplayConfig::GridSize));
}

json link(const GameManager& gm, const BuildingLink& l) {
    json out = json::object();
    out["from"] = indexIn(gm.buildingGames, l.from);
    out["to"] = indexIn(gm.buildingGames, l.to);
    out["port"] = l.toPortIndex();
    json segments = json::array();
    std::size_t tokens = 0;
    if (const auto* line = dynamic_cast<const LineBase*>(&l)) {
        for (const Line* s : line->lines) {
            if (!s) {
                continue;
            }
            const Vec2 at = onMap(gm, s->node());
            const int look = s->visualState ? s->visualState->state() : 0;
            segments.push_back(json::array({cell(at.x), cell(at.y), s->curZ, look}));
        }
        tokens = line->characters.size();
    }
    out["segments"] = std::move(segments);
    out["tokens"] = tokens;
    return out;
}

} // namespace

json mapDump(GameManager& gm) {
    json out = json::object();
    const Node* map = gm.mapHolder;
    out["view"] = {{"position", pair(map ? map->anchoredPosition() : Vec2{})},
                   {"scale", tidy(map ? map->localScale().x : 1.0f)}};
    json buildings = json::array();
    json links = json::array();
    std::size_t puffs = 0;
    for (BuildingBase* b : gm.buildingGames) {
        buildings.push_back(building(gm, *b));
        for (const BuildingLink* l : b->outGoLines) {
            if (l) {
                links.push_back(link(gm, *l));
            }
        }
        puffs += b->characters.size();
    }
    json guides = json::array();
    for (BuildingBase* b : gm.tutorial().buildingGames_temp_1) {
        guides.push_back(building(gm, *b));
    }
    out["buildings"] = std::move(buildings);
    out["guides"] = std::move(guides);
    out["links"] = std::move(links);
    out["puffs"] = puffs;
    return out;
}

void registerMapHooks(HeadlessHooks& hooks, GameManager& gm) {
    hooks.dump.add("map", [&gm](json& out) { out = mapDump(gm); });
    hooks.mapToScreen = [&gm](Vec2 p) -> std::optional<Vec2> {
        if (!gm.mapHolder || !gm.mapHolder->activeInHierarchy()) {
            return std::nullopt;
        }
        return gm.mapHolder->localToWorld(p);
    };
    hooks.toolToScreen = [&gm](int index) -> std::optional<Vec2> {
        if (index < 0 || static_cast<std::size_t>(index) >= gm.buildingUIs.size()) {
            return std::nullopt;
        }
        const BuildingBase* b = gm.buildingUIs[static_cast<std::size_t>(index)];
        if (!b || !b->node().activeInHierarchy()) {
            return std::nullopt;
        }
        return b->node().worldRectCenter();
    };
}

} // namespace glyph
