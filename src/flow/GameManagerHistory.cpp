#include "flow/GameManager.h"

#include "map/LineBase.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/Button.h"
#include "rules/BuildingBase.h"
#include "rules/BuildingFlip.h"
#include "rules/BuildingLink.h"
#include "rules/BuildingMirror.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace glyph {

namespace {

// Soft and short: a step put back is heard apart from a building set down or a link made.
constexpr const char* kRestoreSound = "ButtonClick";

std::int8_t stateOf(const BuildingBase& b) {
    if (const auto* flip = dynamic_cast<const BuildingFlip*>(&b)) {
        return flip->state ? 1 : 0;
    }
    if (const auto* mirror = dynamic_cast<const BuildingMirror*>(&b)) {
        return mirror->state ? 1 : 0;
    }
    return -1;
}

std::size_t indexIn(const std::vector<BuildingBase*>& list, const BuildingBase* b) {
    const auto it = std::find(list.begin(), list.end(), b);
    return static_cast<std::size_t>(it - list.begin());
}

std::string kindOf(const BuildingBase& b) {
    const std::string_view made = b.world().pool().templateOf(&b.node());
    return made.empty() ? b.BuildingName : std::string(made);
}

Vec2 at(const BuildingBase& b) {
    const Vec3 p = b.node().localPosition();
    return {p.x, p.y};
}

} // namespace

bool GameManager::historyLevel() const {
    return isPlaying && currentLevel() >= kFirstLevelAfterTutorial;
}

bool GameManager::canUndo() const {
    return historyLevel() && !isWin && history_.undoCount() > 0;
}

bool GameManager::canRedo() const {
    return historyLevel() && !isWin && history_.redoCount() > 0;
}

void GameManager::snapshotInto(MapSnapshot& out) const {
    out.buildings.clear();
    out.links.clear();
    for (const BuildingBase* b : buildingGames) {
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
        e.result =
            std::find(buildingResults.begin(), buildingResults.end(), b) != buildingResults.end();
    }
    std::size_t to = 0;
    for (const BuildingBase* b : buildingGames) {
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
            for (const BuildingBase* o : buildingGames) {
                if (o == l->from) {
                    found = true;
                    break;
                }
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

MapSnapshot GameManager::snapshotMap() const {
    MapSnapshot s;
    snapshotInto(s);
    return s;
}

void GameManager::beginPress() {
    if (pressing_ || restoring_ || clearing_ || !historyLevel()) {
        return;
    }
    snapshotInto(pressBefore_);
    pressing_ = true;
}

void GameManager::endPress() {
    if (!pressing_) {
        return;
    }
    pressing_ = false;
    if (restoring_ || clearing_ || !historyLevel()) {
        return;
    }
    MapSnapshot after;
    snapshotInto(after);
    if (after != pressBefore_) {
        history_.record(std::move(pressBefore_), std::move(after));
        refreshHistoryControls();
    }
}

bool GameManager::Undo() {
    if (!canUndo() || pressing_ || restoring_) {
        return false;
    }
    if (!restoreMap(*history_.undoTarget(), "Undo")) {
        history_.dropUndo();
        refreshHistoryControls();
        return false;
    }
    history_.undone();
    refreshHistoryControls();
    return true;
}

bool GameManager::Redo() {
    if (!canRedo() || pressing_ || restoring_) {
        return false;
    }
    if (!restoreMap(*history_.redoTarget(), "Redo")) {
        history_.dropRedo();
        refreshHistoryControls();
        return false;
    }
    history_.redone();
    refreshHistoryControls();
    return true;
}

void GameManager::historyKeys(const Input& input) {
    // Every press ends while a finger is still reported; one whose end never came (its
    // building went away some other way) must not hold the history for good.
    if (pressing_ && input.touchCount() == 0) {
        endPress();
    }
    if (dialogOpen()) {
        return;
    }
    if (input.keyPressedThisFrame(Key::Undo)) {
        Undo();
    }
    if (input.keyPressedThisFrame(Key::Redo)) {
        Redo();
    }
}

void GameManager::refreshHistoryControls() {
    const bool shown = currentLevel() >= kFirstLevelAfterTutorial;
    for (auto [button, live] : {std::pair{BtnUndo, canUndo()}, std::pair{BtnRedo, canRedo()}}) {
        if (button) {
            button->node().setActive(shown);
            button->setInteractable(live);
        }
    }
}

bool GameManager::restoreMap(const MapSnapshot& to, std::string_view action) {
    const auto refuse = [this, action](const std::string& why) {
        world().log().error(std::string(action) + ": the map is not put back: " + why);
        return false;
    };
    if (std::string why = to.fault(); !why.empty()) {
        return refuse(why);
    }
    const std::size_t n = to.buildings.size();
    std::vector<BuildingBase*> target(n, nullptr);
    std::vector<bool> kept(buildingGames.size(), false);
    const auto isResult = [this](const BuildingBase* b) {
        return std::find(buildingResults.begin(), buildingResults.end(), b) !=
               buildingResults.end();
    };
    // The level's result buildings stay where the level put them; the map's must be they.
    std::size_t results = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const MapSnapshot::Building& e = to.buildings[i];
        if (!e.result) {
            if (std::find(knownKinds_.begin(), knownKinds_.end(), e.kind) == knownKinds_.end() ||
                !world().pool().hasTemplate(e.kind)) {
                return refuse("building " + std::to_string(i) + " is of no known kind (" + e.kind +
                              ")");
            }
            continue;
        }
        ++results;
        for (std::size_t k = 0; k < buildingGames.size(); ++k) {
            BuildingBase* b = buildingGames[k];
            if (!kept[k] && b && isResult(b) && at(*b) == e.position) {
                target[i] = b;
                kept[k] = true;
                break;
            }
        }
        if (!target[i]) {
            return refuse("result building " + std::to_string(i) + " is not the level's");
        }
    }
    if (results != buildingResults.size()) {
        return refuse("the level has " + std::to_string(buildingResults.size()) +
                      " result buildings, the map " + std::to_string(results));
    }

    // Buildings of the same kind where they should be stay; one of the same kind elsewhere
    // is moved there; the rest go and the missing ones are made.
    std::vector<std::size_t> moved; // indexes into `to`
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            const MapSnapshot::Building& e = to.buildings[i];
            if (target[i] || e.result) {
                continue;
            }
            for (std::size_t k = 0; k < buildingGames.size(); ++k) {
                BuildingBase* b = buildingGames[k];
                if (kept[k] || !b || isResult(b) || kindOf(*b) != e.kind ||
                    (pass == 0 && at(*b) != e.position)) {
                    continue;
                }
                target[i] = b;
                kept[k] = true;
                if (pass == 1) {
                    moved.push_back(i);
                }
                break;
            }
        }
    }

    restoring_ = true;
    // What each staying building shows now, to tell which letters change.
    std::vector<std::pair<BuildingBase*, int>> outputs;
    outputs.reserve(n);
    for (BuildingBase* b : target) {
        if (b) {
            outputs.emplace_back(b, b->outputID());
        }
    }
    std::vector<BuildingBase*> gone;
    for (std::size_t k = 0; k < buildingGames.size(); ++k) {
        if (!kept[k] && buildingGames[k]) {
            gone.push_back(buildingGames[k]);
        }
    }
    for (BuildingBase* b : gone) {
        buildingGames.erase(std::find(buildingGames.begin(), buildingGames.end(), b));
        b->OnRemove();
        DespawnItem(&b->node());
    }
    for (std::size_t i : moved) {
        const Vec2 p = to.buildings[i].position;
        target[i]->node().setLocalPosition({p.x, p.y, target[i]->node().localPosition().z});
        target[i]->OnMove();
    }
    std::vector<BuildingBase*> made;
    for (std::size_t i = 0; i < n; ++i) {
        if (target[i]) {
            continue;
        }
        const MapSnapshot::Building& e = to.buildings[i];
        Node* copy = SpawnNode(e.kind, buildingHolder);
        auto* b = copy ? copy->getComponent<BuildingBase>() : nullptr;
        if (!b) {
            DespawnItem(copy);
            world().log().error(std::string(action) + ": " + e.kind +
                                " is no building; the map lacks it");
            continue;
        }
        b->node().setLocalPosition({e.position.x, e.position.y, 0});
        b->node().setLocalRotation(0);
        b->outputID(0); // as a fresh copy from the toolbar carries
        AddBuilding(b);
        target[i] = b;
        made.push_back(b);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (target[i] && to.buildings[i].state >= 0 &&
            stateOf(*target[i]) != to.buildings[i].state) {
            target[i]->Click();
        }
    }
    // The map's own order, and the drawing order it makes (as SortBuilding leaves it).
    buildingGames.clear();
    for (BuildingBase* b : target) {
        if (b) {
            buildingGames.push_back(b);
            b->node().setAsFirstSibling();
        }
    }

    // Links: a building whose incoming links are not the map's, port for port and in the
    // order made, loses them all and gets the map's anew; so every stale link is cut
    // before any is made, and no output or port is ever taken twice.
    const auto slot = [&](const BuildingBase* b) { return indexIn(target, b); };
    std::vector<bool> relink(n, false);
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
            same = same && have && slot(have->from) == l.from &&
                   have->toPortIndex() == static_cast<int>(l.port);
            ++k;
        }
        relink[j] = !same || k != b->inGoLines.size();
    }
    for (std::size_t j = 0; j < n; ++j) {
        if (!relink[j]) {
            continue;
        }
        std::vector<BuildingLink*>& in = target[j]->inGoLines;
        while (!in.empty()) {
            BuildingLink* l = in.front();
            if (l && l->from) {
                l->from->Unlink(l);
            }
            if (!in.empty() && in.front() == l) {
                in.erase(in.begin()); // a link its source does not know: nothing to take away
            }
        }
    }
    for (std::size_t j = 0; j < n; ++j) {
        if (!relink[j]) {
            continue;
        }
        for (const MapSnapshot::Link& l : to.links) {
            BuildingBase* from = l.to == j ? target[l.from] : nullptr;
            if (from && l.port < target[j]->Ins.size()) {
                from->AutoLink(target[j], target[j]->Ins[l.port]);
            }
        }
    }
    restoring_ = false;

    // Letters that changed start their puffs and tokens anew; new links and buildings have
    // just started theirs.
    for (const auto& [b, was] : outputs) {
        if (b->outputID() == was) {
            continue;
        }
        b->restartPuffs();
        for (BuildingLink* l : b->outGoLines) {
            auto* line = dynamic_cast<LineBase*>(l);
            const std::size_t j = line ? slot(line->to) : n;
            if (j < n && !relink[j]) {
                line->PlayAnim();
            }
        }
    }
    playSound(kRestoreSound);
    CheckWin(); // a redo may complete the last result
    return true;
}

} // namespace glyph
