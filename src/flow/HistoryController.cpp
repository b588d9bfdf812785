/*
 * Records the building map as before-and-after snapshots and puts one back for undo, redo and
 * restart. A press runs from beginPress to endPress, which stores a step only when the two
 * snapshots differ. A restore first checks the snapshot against the level, then pairs its entries
 * with present buildings in a Plan; rebuilding, relinking and restarting the letters follow in
 * that order, each reading what earlier stages left in the Plan. Snapshots name buildings by
 * index, not pointer, so a step still applies after its buildings were removed and made again.
 */
#include "flow/HistoryController.h"

#include "flow/GameManager.h"
#include "map/LineBase.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "rules/BuildingBase.h"
#include "rules/BuildingLink.h"
#include "rules/BuildingToggle.h"

#include <algorithm>
#include <cstdint>

namespace glyph {

namespace {

// Soft and short: a step put back is heard apart from a building set down or a link made.
constexpr const char* kRestoreSound = "ButtonClick";

// Gives 1 or 0 for a toggle and -1 for a building without a state, which rebuildBuildings then
// leaves unclicked.
std::int8_t stateOf(const BuildingBase& b) {
    if (const auto* toggle = dynamic_cast<const BuildingToggle*>(&b)) {
        return toggle->state ? 1 : 0;
    }
    return -1;
}

// An absent building gives the list's size, so a result must be checked against that size before
// it serves as an index.
std::size_t indexIn(const std::vector<BuildingBase*>& list, const BuildingBase* b) {
    const auto it = std::find(list.begin(), list.end(), b);
    return static_cast<std::size_t>(it - list.begin());
}

// The pool's template name is preferred because rebuildBuildings passes the kind to SpawnNode;
// BuildingName stands in when the pool reports no template.
std::string kindOf(const BuildingBase& b) {
    const std::string_view made = b.world().pool().templateOf(&b.node());
    return made.empty() ? b.BuildingName : std::string(made);
}

Vec2 at(const BuildingBase& b) {
    const Vec3 p = b.node().localPosition();
    return {p.x, p.y};
}

bool isResultOf(const GameManager& game, const BuildingBase* b) {
    return std::find(game.buildingResults.begin(), game.buildingResults.end(), b) !=
           game.buildingResults.end();
}

} // namespace

// Pictures the map before the player's action. A second call during an open press is ignored, so
// the earliest state is the one kept.
void HistoryController::beginPress(bool recording) {
    if (pressing_ || restoring_ || !recording) {
        return;
    }
    snapshotInto(pressBefore_);
    pressing_ = true;
}

bool HistoryController::endPress(bool recording) {
    if (!pressing_) {
        return false;
    }
    // Closed ahead of the checks below, so a press that ends unrecorded does not block the next
    // beginPress.
    pressing_ = false;
    if (restoring_ || !recording) {
        return false;
    }
    MapSnapshot after;
    snapshotInto(after);
    if (after == pressBefore_) {
        return false;
    }
    history_.record(std::move(pressBefore_), std::move(after));
    return true;
}

// The caller must make sure a step exists in this direction, as its target is dereferenced at
// once. History moves along only after a successful restore; a step that cannot be restored is
// dropped.
bool HistoryController::step(HistoryDirection direction) {
    const bool back = direction == HistoryDirection::Back;
    const MapSnapshot& to = back ? *history_.undoTarget() : *history_.redoTarget();
    if (!restoreMap(to, back ? "Undo" : "Redo")) {
        if (back) {
            history_.dropUndo();
        } else {
            history_.dropRedo();
        }
        return false;
    }
    if (back) {
        history_.undone();
    } else {
        history_.redone();
    }
    return true;
}

// Strips the map to its result buildings and records that as an ordinary step, so it can be
// undone. With two results and three other buildings, cleared holds two entries and no links.
bool HistoryController::restart() {
    MapSnapshot before;
    snapshotInto(before);
    MapSnapshot cleared;
    for (const MapSnapshot::Building& b : before.buildings) {
        if (b.result) {
            cleared.buildings.push_back(b);
        }
    }
    if (cleared == before || !restoreMap(cleared, "Restart")) {
        return false;
    }
    // The map is read again instead of storing cleared, so the step holds what the restore really
    // produced.
    MapSnapshot after;
    snapshotInto(after);
    history_.record(std::move(before), std::move(after));
    return true;
}

void HistoryController::clear() {
    history_.clear();
    pressing_ = false;
}

// Besides filling out, this adds each kind it meets to knownKinds_, which matchResults consults
// later. Links are written target by target in inGoLines order, the order relinkBuildings compares
// them in.
void HistoryController::snapshotInto(MapSnapshot& out) const {
    out.buildings.clear();
    out.links.clear();
    const std::vector<BuildingBase*>& map = game_.buildingGames;
    for (const BuildingBase* b : map) {
        if (!b) {
            continue;
        }
        MapSnapshot::Building& e = out.buildings.emplace_back();
        e.kind = kindOf(*b);
        if (std::find(knownKinds_.begin(), knownKinds_.end(), e.kind) == knownKinds_.end()) {
            knownKinds_.push_back(e.kind);
        }
        e.position = at(*b);
        e.size = b->size();
        e.state = stateOf(*b);
        e.ins = static_cast<std::uint8_t>(b->Ins.size());
        e.hasOut = b->Out != nullptr;
        e.result = isResultOf(game_, b);
    }
    std::size_t to = 0;
    for (const BuildingBase* b : map) {
        if (!b) {
            continue;
        }
        for (const BuildingLink* l : b->inGoLines) {
            if (!l || !l->from || l->toPortIndex() < 0) {
                continue;
            }
            // Counted as `out.buildings` counts them: without empty entries.
            std::size_t from = 0;
            bool found = false;
            for (const BuildingBase* o : map) {
                if (o == l->from) {
                    found = true;
                    break;
                }
                // In a map of A, an empty entry and B, the index of B is 1, not 2.
                from += o ? 1 : 0;
            }
            if (found) {
                out.links.push_back({static_cast<std::uint32_t>(from),
                                     static_cast<std::uint32_t>(to),
                                     static_cast<std::uint32_t>(l->toPortIndex())});
            }
        }
        ++to;
    }
}

// Both checks come before any change, so a refused snapshot leaves the map as it stands and only
// logs the reason.
bool HistoryController::restoreMap(const MapSnapshot& to, std::string_view action) {
    std::string why = to.fault();
    Plan plan;
    if (why.empty()) {
        why = matchResults(to, plan);
    }
    if (!why.empty()) {
        game_.world().log().error(std::string(action) + ": the map is not put back: " + why);
        return false;
    }
    matchBuildings(to, plan);

    // While this is set, beginPress opens no press and endPress records none, so the restore's own
    // changes do not become a step.
    restoring_ = true;
    rebuildBuildings(to, plan, action);
    relinkBuildings(to, plan);
    restoring_ = false;

    restartLetters(plan);
    game_.playSound(kRestoreSound);
    game_.CheckWin(); // a redo may complete the last result
    return true;
}

// The level's result buildings stay where the level put them; the map's must be they, and
// every other building must be of a kind the map has had.
std::string HistoryController::matchResults(const MapSnapshot& to, Plan& plan) const {
    const std::vector<BuildingBase*>& map = game_.buildingGames;
    const std::size_t n = to.buildings.size();
    plan.target.assign(n, nullptr);
    plan.kept.assign(map.size(), false);
    std::size_t results = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const MapSnapshot::Building& e = to.buildings[i];
        if (!e.result) {
            // The kind needs a pool template as well as an earlier sighting, because
            // rebuildBuildings may have to spawn it.
            if (std::find(knownKinds_.begin(), knownKinds_.end(), e.kind) == knownKinds_.end() ||
                !game_.world().pool().hasTemplate(e.kind)) {
                return "building " + std::to_string(i) + " is of no known kind (" + e.kind + ")";
            }
            continue;
        }
        ++results;
        for (std::size_t k = 0; k < map.size(); ++k) {
            BuildingBase* b = map[k];
            if (!plan.kept[k] && b && isResultOf(game_, b) && at(*b) == e.position) {
                plan.target[i] = b;
                plan.kept[k] = true;
                break;
            }
        }
        if (!plan.target[i]) {
            return "result building " + std::to_string(i) + " is not the level's";
        }
    }
    // Each result entry has found its building by now, but the level may have one the snapshot
    // omits; left unkept on the map, it would be removed by rebuildBuildings.
    if (results != game_.buildingResults.size()) {
        return "the level has " + std::to_string(game_.buildingResults.size()) +
               " result buildings, the map " + std::to_string(results);
    }
    return {};
}

// Buildings of the same kind where they should be stay; one of the same kind elsewhere is
// moved there; the rest go and the missing ones are made.
void HistoryController::matchBuildings(const MapSnapshot& to, Plan& plan) const {
    const std::vector<BuildingBase*>& map = game_.buildingGames;
    // Exact places are settled for all entries before any building is moved. With two of a kind at
    // x = 0 and x = 2 and entries at 2 and 4, the first pass keeps the one at 2 and the second
    // moves the other to 4; a single pass could move both.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < to.buildings.size(); ++i) {
            const MapSnapshot::Building& e = to.buildings[i];
            if (plan.target[i] || e.result) {
                continue;
            }
            for (std::size_t k = 0; k < map.size(); ++k) {
                BuildingBase* b = map[k];
                if (plan.kept[k] || !b || isResultOf(game_, b) || kindOf(*b) != e.kind ||
                    (pass == 0 && at(*b) != e.position)) {
                    continue;
                }
                plan.target[i] = b;
                plan.kept[k] = true;
                if (pass == 1) {
                    plan.moved.push_back(i);
                }
                break;
            }
        }
    }
}

void HistoryController::rebuildBuildings(const MapSnapshot& to, Plan& plan,
                                         std::string_view action) {
    std::vector<BuildingBase*>& map = game_.buildingGames;
    const std::size_t n = to.buildings.size();
    // What each staying building shows now, to tell which letters change.
    plan.outputs.reserve(n);
    // Read before buildings are removed, switched or relinked, since that can change an output.
    // Buildings still to be made have a null target and get no entry.
    for (BuildingBase* b : plan.target) {
        if (b) {
            plan.outputs.emplace_back(b, b->outputID());
        }
    }
    // The kept flags follow the map's present positions, so the buildings to go are gathered
    // before the first erase shifts them.
    std::vector<BuildingBase*> gone;
    for (std::size_t k = 0; k < map.size(); ++k) {
        if (!plan.kept[k] && map[k]) {
            gone.push_back(map[k]);
        }
    }
    for (BuildingBase* b : gone) {
        map.erase(std::find(map.begin(), map.end(), b));
        b->OnRemove();
        game_.DespawnItem(&b->node());
    }
    for (std::size_t i : plan.moved) {
        BuildingBase* b = plan.target[i];
        const Vec2 p = to.buildings[i].position;
        b->node().setLocalPosition({p.x, p.y, b->node().localPosition().z});
        b->OnMove();
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (plan.target[i]) {
            continue;
        }
        const MapSnapshot::Building& e = to.buildings[i];
        Node* copy = game_.SpawnNode(e.kind, game_.buildingHolder);
        auto* b = copy ? copy->getComponent<BuildingBase>() : nullptr;
        // The target stays null here, and the later steps test for that, so the rest of the map is
        // still restored without this building and its links.
        if (!b) {
            game_.DespawnItem(copy);
            game_.world().log().error(std::string(action) + ": " + e.kind +
                                      " is no building; the map lacks it");
            continue;
        }
        b->node().setLocalPosition({e.position.x, e.position.y, 0});
        b->node().setLocalRotation(0);
        b->outputID(0); // as a fresh copy from the toolbar carries
        game_.AddBuilding(b);
        plan.target[i] = b;
    }
    // Comes after spawning so that new toggles are set as well as kept ones. One saved as 1 and
    // now at 0 gets a single Click.
    for (std::size_t i = 0; i < n; ++i) {
        if (plan.target[i] && to.buildings[i].state >= 0 &&
            stateOf(*plan.target[i]) != to.buildings[i].state) {
            plan.target[i]->Click();
        }
    }
    // The map's own order, and the drawing order it makes (as SortBuilding leaves it).
    map.clear();
    for (BuildingBase* b : plan.target) {
        if (b) {
            map.push_back(b);
            // Each building goes ahead of the one before it, so map order A, B, C becomes sibling
            // order C, B, A.
            b->node().setAsFirstSibling();
        }
    }
}

// A building whose incoming links are not the map's, port for port and in the order made,
// loses them all and gets the map's anew; so every stale link is cut before any is made,
// and no output or port is ever taken twice.
void HistoryController::relinkBuildings(const MapSnapshot& to, Plan& plan) {
    const std::vector<BuildingBase*>& target = plan.target;
    const std::size_t n = target.size();
    const auto slot = [&](const BuildingBase* b) { return indexIn(target, b); };
    // Stays false for a null target, so the loops below may use target[j] untested wherever the
    // flag is set.
    plan.relink.assign(n, false);
    for (std::size_t j = 0; j < n; ++j) {
        BuildingBase* b = target[j];
        if (!b) {
            continue;
        }
        std::size_t k = 0;
        bool same = true;
        for (const MapSnapshot::Link& l : to.links) {
            if (l.to != j) {
                continue;
            }
            const BuildingLink* have = k < b->inGoLines.size() ? b->inGoLines[k] : nullptr;
            // The k-th saved link is held against the k-th present one. Saved sources 0, 2 against
            // present 2, 0 differ, so both links are remade.
            same = same && have && slot(have->from) == l.from &&
                   have->toPortIndex() == static_cast<int>(l.port);
            ++k;
        }
        // The count catches surplus links: two saved ones may both match, yet with three present k
        // is 2 and the building is relinked.
        plan.relink[j] = !same || k != b->inGoLines.size();
    }
    for (std::size_t j = 0; j < n; ++j) {
        if (!plan.relink[j]) {
            continue;
        }
        std::vector<BuildingLink*>& in = target[j]->inGoLines;
        while (!in.empty()) {
            BuildingLink* l = in.front();
            if (l && l->from) {
                l->from->Unlink(l);
            }
            // Without this erase the loop would not end on an empty entry or a link with no
            // source.
            if (!in.empty() && in.front() == l) {
                in.erase(in.begin()); // a link its source does not know: nothing to take away
            }
        }
    }
    for (std::size_t j = 0; j < n; ++j) {
        if (!plan.relink[j]) {
            continue;
        }
        for (const MapSnapshot::Link& l : to.links) {
            BuildingBase* from = l.to == j ? target[l.from] : nullptr;
            // The source is null for links into other buildings and for a building that could not
            // be made; a port outside Ins is skipped as well.
            if (from && l.port < target[j]->Ins.size()) {
                from->AutoLink(target[j], target[j]->Ins[l.port]);
            }
        }
    }
}

// Letters that changed start their puffs and tokens anew; new links and buildings have just
// started theirs.
void HistoryController::restartLetters(const Plan& plan) {
    const std::size_t n = plan.target.size();
    for (const auto& [b, was] : plan.outputs) {
        if (b->outputID() == was) {
            continue;
        }
        b->restartPuffs();
        for (BuildingLink* l : b->outGoLines) {
            auto* line = dynamic_cast<LineBase*>(l);
            // A link that is no LineBase, or whose target is outside the plan, yields n and is
            // passed over.
            const std::size_t j = line ? indexIn(plan.target, line->to) : n;
            if (j < n && !plan.relink[j]) {
                line->PlayAnim();
            }
        }
    }
}

} // namespace glyph
