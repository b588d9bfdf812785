/*
 * Writes the live map as JSON for a headless run's dump and turns map and toolbar points into
 * screen points for its script. The dump walks `gm.buildingGames` in order, writing each building
 * and then the links leaving it, so a link's ends, the card's building and a drop's target can all
 * be given as indices into that list. Positions pass through `mapHolder` and come out in map
 * units, while the rectangles are the screen's. Missing pieces become null or a default, so the
 * same keys are there whatever state the game is in.
 */
#include "scene/MapDump.h"

#include "flow/GameManager.h"
#include "map/BuildingCard.h"
#include "map/LetterLabel.h"
#include "map/Line.h"
#include "map/LineBase.h"
#include "map/LinkFader.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/headless/DumpRect.h"
#include "platform/headless/HeadlessHooks.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/StateSwitcher.h"
#include "rules/BuildingResult.h"
#include "rules/BuildingToggle.h"
#include "rules/GameplayConfig.h"

#include <algorithm>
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
    // Three decimals are kept: 0.12345 becomes 0.123.
    const float r = std::round(v * 1000.0f) / 1000.0f;
    // Negative zero compares equal to 0, so -0.0004, which rounds to -0, comes out as plain 0.
    return r == 0 ? 0.0f : r;
}

json pair(Vec2 v) {
    return json::array({tidy(v.x), tidy(v.y)});
}

// Takes the node's world position, drops z and undoes the map's pan and zoom, so the result stays
// the same however the map is viewed. With no map holder the world position is returned as it is.
Vec2 onMap(const GameManager& gm, const Node& n) {
    const Vec3 world = n.worldPosition();
    return gm.mapHolder ? gm.mapHolder->worldToLocal({world.x, world.y}) : Vec2{world.x, world.y};
}

// The name of the pool template the node was made from comes first; `BuildingName` stands in for a
// node the pool has no template for.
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
    // The index is the answer, so the order of `looks` matters: free first, then linked, as
    // buildMapScene fills them.
    for (std::size_t i = 0; i < looks.size(); ++i) {
        if (image->picture == looks[i]) {
            return i;
        }
    }
    return nullptr;
}

// An input without a node keeps its place as null, so entry k here and entry k of the building's
// "ins" are the same port.
json portLooks(const GameManager& gm, const BuildingBase& b) {
    json ins = json::array();
    for (const Node* port : b.Ins) {
        ins.push_back(lookOf(port, gm.dotInSprite));
    }
    return {{"out", b.Out ? lookOf(b.Out, gm.dotOutSprite) : json(nullptr)},
            {"ins", std::move(ins)}};
}

// A node's rectangle on the screen: [x, y, w, h], origin bottom left.
json screenRect(const Node& n) {
    // Two opposite corners are transformed and then sorted, because a negative scale swaps them.
    // Corners landing on (300, 50) and (200, 90) give [200, 50, 100, 40]. This holds for nodes
    // that are upright or turned by quarter turns.
    const Vec2 lo = n.rectMin();
    const Vec2 a = n.localToWorld(lo);
    const Vec2 b = n.localToWorld(lo + n.size);
    const Vec2 min{std::min(a.x, b.x), std::min(a.y, b.y)};
    const Vec2 max{std::max(a.x, b.x), std::max(a.y, b.y)};
    return json::array({tidy(min.x), tidy(min.y), tidy(max.x - min.x), tidy(max.y - min.y)});
}

// Screen pixels per canvas unit times canvas units per dp: at 3 units to the dp and a canvas scale
// of 0.5, 1.5 pixels. Without a canvas it is 1, which keeps the division in letterLabel defined.
float pixelsPerDp(const GameManager& gm) {
    return gm.canvas ? gm.canvas->worldScale().x * LetterLabel::kUnitsPerDp : 1.0f;
}

// Null unless the building has a label that shows a letter and has both its chip and its letter
// node; ids start at 1.
json letterLabel(const GameManager& gm, const BuildingBase& b) {
    const Node* at = b.node().findChild("Label");
    const LetterLabel* label = at ? at->getComponent<LetterLabel>() : nullptr;
    if (!label || label->shownLetter() <= 0 || !label->chip || !label->letter) {
        return nullptr;
    }
    const Node& letter = label->letter->node();
    // Four fifths of the letter node's height on the screen. The absolute value keeps it positive
    // under a flipped scale: height 50 at scale -2 gives 80 pixels.
    const float box = std::fabs(letter.worldScale().y) * letter.size.y * 4 / 5;
    return {{"letter", label->shownLetter()},
            {"side", sideName(label->side())},
            {"rect", screenRect(label->chip->node())},
            {"letterBox", tidy(box)},
            {"letterBoxDp", tidy(box / pixelsPerDp(gm))}};
}

// Declared early because the card needs it before its definition further down.
json indexIn(const std::vector<BuildingBase*>& list, const BuildingBase* b);

json letterOrNull(int id) {
    return id > 0 ? json(id) : json(nullptr);
}

// Each step of the lookup may come up empty, and a card that is open for no building counts as no
// card.
json card(const GameManager& gm) {
    const Node* holder = gm.canvas ? gm.canvas->findChild("BuildingCardHolder") : nullptr;
    const BuildingCard* c = holder ? holder->getComponent<BuildingCard>() : nullptr;
    const BuildingBase* b = c ? c->openFor() : nullptr;
    if (!b || !c->panel) {
        return nullptr;
    }
    json rows = json::array();
    for (const BuildingCard::Line& line : c->lines()) {
        json ins = json::array();
        // Only the first `inCount` entries of `ins` belong to the line.
        for (int i = 0; i < line.inCount; ++i) {
            ins.push_back(letterOrNull(line.ins[static_cast<std::size_t>(i)]));
        }
        // "state" has three values: negative becomes null, 1 true, and anything else false.
        rows.push_back({{"ins", std::move(ins)},
                        {"out", letterOrNull(line.out)},
                        {"state", line.state < 0 ? json(nullptr) : json(line.state == 1)},
                        {"current", line.current}});
    }
    // "building" is null when the card is open for a building outside `buildingGames`.
    return {{"building", indexIn(gm.buildingGames, b)},
            {"title", BuildingCard::titleFor(*b)},
            {"rows", std::move(rows)},
            {"rect", screenRect(*c->panel)}};
}

// The opacity the building is drawn with: every enabled fade group above it multiplies in.
float opacity(const Node& n) {
    // Starts at the node itself, so its own group counts too: 0.5 inside a parent at 0.5 gives
    // 0.25.
    float alpha = 1;
    for (const Node* at = &n; at; at = at->parent()) {
        const auto* group = at->getComponent<FadeGroup>();
        if (group && group->enabled()) {
            alpha *= group->alpha();
        }
    }
    return alpha;
}

// Serves the player's buildings and the tutorial's guides alike. Each kind gets the same keys,
// with null where one does not apply, such as "state" on anything but a toggle.
json building(const GameManager& gm, BuildingBase& b) {
    json out = json::object();
    out["kind"] = kindOf(b);
    out["position"] = pair(onMap(gm, b.node()));
    out["size"] = pair(b.node().size);
    out["snapOffset"] = pair(b.snapoffset);
    out["output"] = b.outputID();
    json state = nullptr;
    if (const auto* toggle = dynamic_cast<const BuildingToggle*>(&b)) {
        state = toggle->state;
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
    out["label"] = letterLabel(gm, b);
    out["rect"] = dumpRect(b.node().worldRect()); // its footprint on the screen
    // Widened to double before rounding, so a third is stored as the double nearest to 0.333.
    out["alpha"] = std::round(double{opacity(b.node())} * 1000) / 1000;
    return out;
}

// Compares addresses without reading through `b`, so it can be asked about a pointer before
// anything else relies on it. Null means the building is not in the list.
json indexIn(const std::vector<BuildingBase*>& list, const BuildingBase* b) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == b) {
            return i;
        }
    }
    return nullptr;
}

// The nearest cell, with halves going to the even one in the default rounding mode: on a 50-unit
// grid 124 and 125 both give 2, and 175 gives 4.
int cell(float v) {
    return static_cast<int>(std::nearbyint(v / GameplayConfig::GridSize));
}

json linkEnds(const GameManager& gm, const BuildingLink& l);

json link(const GameManager& gm, const BuildingLink& l) {
    json out = json::object();
    out["from"] = indexIn(gm.buildingGames, l.from);
    out["to"] = indexIn(gm.buildingGames, l.to);
    out["port"] = l.toPortIndex();
    json segments = json::array();
    std::size_t tokens = 0;
    // A link of another type has no segments or tokens to show and reports an empty list and 0.
    if (const auto* line = dynamic_cast<const LineBase*>(&l)) {
        for (const Line* s : line->lines) {
            if (!s) {
                continue;
            }
            const Vec2 at = onMap(gm, s->node());
            const int look = s->visualState ? s->visualState->state() : 0;
            // One segment is [cell x, cell y, curZ, look], the look being 0 where it has no state
            // switcher.
            segments.push_back(json::array({cell(at.x), cell(at.y), s->curZ, look}));
        }
        tokens = line->characters.size();
    }
    out["segments"] = std::move(segments);
    out["tokens"] = tokens;
    out["ends"] = linkEnds(gm, l);
    return out;
}

// Where the link's drawing starts and ends: the segments drawn over the buildings, the ones
// drawn as nothing, and whether its two ports meet (buildings touching).
json linkEnds(const GameManager& gm, const BuildingLink& l) {
    json over = json::array();
    json hidden = json::array();
    bool capped = false;
    if (const auto* line = dynamic_cast<const LineBase*>(&l)) {
        // `k` is the position in `lines`, with null entries counted.
        for (std::size_t k = 0; k < line->lines.size(); ++k) {
            const Line* s = line->lines[k];
            if (!s) {
                continue;
            }
            // The parent tells: buildMapScene creates `linkEndHolder` after `buildingHolder`, so
            // what hangs there is drawn over the buildings.
            if (gm.linkEndHolder && s->node().parent() == gm.linkEndHolder) {
                over.push_back(k);
            }
            // An exact test: a segment shrunk to a tiny but nonzero width is not listed.
            if (s->node().localScale().x == 0) {
                hidden.push_back(k);
            }
        }
        capped = line->caps()[0] && line->caps()[1];
    }
    // Also exact, with z included; a link lacking either port is not joined.
    const bool joined =
        l.fromPos && l.toPos && l.fromPos->worldPosition() == l.toPos->worldPosition();
    return {{"over", std::move(over)},
            {"hidden", std::move(hidden)},
            {"caps", capped},
            {"joined", joined}};
}

// Looks among the inputs only, so an output port gives null, as does a missing building or port.
json portIndex(const BuildingBase* b, const Node* port) {
    if (!b || !port) {
        return nullptr;
    }
    for (std::size_t k = 0; k < b->Ins.size(); ++k) {
        if (b->Ins[k] == port) {
            return k;
        }
    }
    return nullptr;
}

// What the drag under way would do on release, as the map marks it; null between presses.
json dropShown(const GameManager& gm) {
    const DropPlan& plan = gm.dropFeedback.shown();
    if (plan.kind == DropKind::None) {
        return nullptr;
    }
    const json target = indexIn(gm.buildingGames, plan.target);
    // The target is read further only once it has been found in `buildingGames`; otherwise "port"
    // is null along with "target".
    const BuildingBase* b = target.is_null() ? nullptr : plan.target;
    return {{"kind", dropKindName(plan.kind)},
            {"refusal",
             plan.refusal == DropRefusal::None ? json(nullptr) : json(refusalName(plan.refusal))},
            {"at", pair(plan.at.xy())},
            {"target", target},
            {"port", portIndex(b, plan.port)},
            {"onPort", plan.onPort}};
}

json captionShown(const GameManager& gm) {
    const DropFeedback& f = gm.dropFeedback;
    if (!f.captionShown()) {
        return nullptr;
    }
    return {{"text", f.captionLine()}, {"at", pair(f.captionAt().xy())}};
}

// buildMapScene puts the fader on `linkEndHolder`; without either, nothing is fading.
std::size_t fadingPieces(const GameManager& gm) {
    const LinkFader* fader =
        gm.linkEndHolder ? gm.linkEndHolder->getComponent<LinkFader>() : nullptr;
    return fader ? fader->fading() : 0;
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
    // Entries must not be null, as they are dereferenced unchecked; links may be. Links come out
    // grouped by the building they leave, in the order of its `outGoLines`.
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
    // Guides are written without their links, and their characters are not added to "puffs".
    for (BuildingBase* b : gm.tutorial().buildingGames_temp_1) {
        guides.push_back(building(gm, *b));
    }
    out["buildings"] = std::move(buildings);
    out["guides"] = std::move(guides);
    out["links"] = std::move(links);
    out["puffs"] = puffs;
    out["card"] = card(gm);
    const std::optional<RestPose> rest = gm.restPose();
    out["rest"] = rest ? json{{"position", pair(rest->position)}, {"scale", tidy(rest->scale)}}
                       : json(nullptr);
    out["drop"] = dropShown(gm);
    out["caption"] = captionShown(gm);
    out["fading"] = fadingPieces(gm);
    return out;
}

// The lambdas hold `gm` by reference, so it must outlive the hooks. Each looks the map up when
// called and so follows its current pan, zoom and layout.
void registerMapHooks(HeadlessHooks& hooks, GameManager& gm) {
    hooks.dump.add("map", [&gm](json& out) { out = mapDump(gm); });
    hooks.mapToScreen = [&gm](Vec2 p) -> std::optional<Vec2> {
        if (!gm.mapHolder || !gm.mapHolder->activeInHierarchy()) {
            return std::nullopt;
        }
        return gm.mapHolder->localToWorld(p);
    };
    // `index` counts from 0 in toolbar order. Clipping is not tested: on a narrow canvas tool 4
    // gives a point even while the second row is out of the window.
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
