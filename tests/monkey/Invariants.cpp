/*
 * Compares three views of a running game, the scene tree, the game manager's lists and the pool's
 * counters, and reports each disagreement as a line of text. A checker walks the tree once when it
 * is built, and its checks then match that snapshot against the lists and counts. The link check
 * has to run before the pool check, because it leaves behind the number of distinct links that the
 * pool check expects to be out of the pool. The game itself is only read; the caller's peak counts
 * are what gets updated.
 */
#include "monkey/Invariants.h"

#include "flow/GameManager.h"
#include "map/Character.h"
#include "map/CharacterUI.h"
#include "map/Line.h"
#include "map/LineBase.h"
#include "map/LineBaseUI.h"
#include "map/LinkFader.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/Image.h"
#include "rules/BuildingBase.h"
#include "rules/GameplayConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace glyph::monkey {

namespace {

// The map may be panned this much further up than down.
constexpr float kExtraUp = 200;

// Borrowed pointers into the scene, filled in one walk. They hold good only while no node is
// destroyed, which is why a checker is built and dropped within a single call.
struct Found {
    std::vector<BuildingBase*> buildings;
    std::vector<LineBase*> links;
    std::vector<LineBaseUI*> conveyors;
    std::vector<Component*> tokens; // Character and CharacterUI in the scene
};

// Everything outside the pool's hidden node, active or not: a closed screen still owns
// its conveyors' tokens.
void collect(Node& at, const Node* storage, Found& out) {
    // Stopping here cuts off the whole subtree, so copies resting in the pool's hidden node never
    // count as part of the scene.
    if (&at == storage) {
        return;
    }
    // These tests are independent, not a chain of else branches, so a node carrying several of the
    // components is recorded under each of them.
    if (auto* b = at.getComponent<BuildingBase>()) {
        out.buildings.push_back(b);
    }
    if (auto* l = at.getComponent<LineBase>()) {
        out.links.push_back(l);
    }
    if (auto* c = at.getComponent<LineBaseUI>()) {
        out.conveyors.push_back(c);
    }
    if (auto* t = at.getComponent<Character>()) {
        out.tokens.push_back(t);
    }
    if (auto* t = at.getComponent<CharacterUI>()) {
        out.tokens.push_back(t);
    }
    for (const auto& c : at.children()) {
        collect(*c, storage, out);
    }
}

// Labels a building for a message: the pool template's name if it has one, otherwise its own
// BuildingName, followed by its local position.
std::string name(World& world, const BuildingBase* b) {
    if (!b) {
        return "(none)";
    }
    const std::string_view t = world.pool().templateOf(&b->node());
    const Vec3 p = b->node().localPosition();
    char buf[160];
    // The template name is copied into a temporary string because a string_view need not end in a
    // null character; the temporary lives until the call is done. Text too long for the buffer is
    // cut short.
    std::snprintf(buf, sizeof buf, "%s at (%g, %g)",
                  t.empty() ? b->BuildingName.c_str() : std::string(t).c_str(),
                  static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

// Compares addresses only, so the pointer asked about is never followed here.
bool contains(const std::vector<BuildingBase*>& list, const BuildingBase* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

// Good for one run: the scene is captured in the constructor and run() moves the messages out.
class Checker {
public:
    Checker(World& world, GameManager& gm, PoolPeaks& peaks)
        : world_(world), gm_(gm), pool_(world.pool()), peaks_(peaks) {
        collect(world.root(), &pool_.storage(), found_);
    }

    std::vector<std::string> run(bool released) {
        view();
        buildings();
        links();
        tokens();
        pool();
        dragHolder(released);
        return std::move(broken_);
    }

private:
    void fail(std::string what) { broken_.push_back(std::move(what)); }

    // The map's view: scaled within the zoom clamp, panned within the limits of its scale,
    // and the drag holder on the map's placement, so a dragged copy lands where it shows.
    void view() {
        const Node* map = gm_.mapHolder;
        if (!map) {
            return;
        }
        // Allows for rounding in the scale and pan limits. The comparison with the drag holder
        // below uses no slack and wants identical values.
        constexpr float kSlack = 1e-3f;
        const float s = map->localScale().x;
        const Vec2 at = map->anchoredPosition();
        if (!std::isfinite(s) || s < GameplayConfig::ZoomClamp.x - kSlack ||
            s > GameplayConfig::ZoomClamp.y + kSlack || map->localScale().y != s) {
            fail("the map's scale " + std::to_string(s) + " is outside the zoom clamp");
            // The pan limits below are computed from the scale, so with a bad scale they would
            // mean nothing.
            return;
        }
        // The limit grows with the zoom: at scale 1 it is MaxMoveMap alone, at 1.5 half of MaxSize
        // is added, and below 1 it shrinks.
        const float maxX = GameplayConfig::MaxMoveMap.x + GameplayConfig::MaxSize.x * (s - 1);
        const float maxY = GameplayConfig::MaxMoveMap.y + GameplayConfig::MaxSize.y * (s - 1);
        // The finite tests are needed because every ordered comparison with NaN is false, so a NaN
        // position would otherwise pass as within the limits.
        if (!std::isfinite(at.x) || !std::isfinite(at.y) || std::fabs(at.x) > maxX + kSlack ||
            at.y < -maxY - kSlack || at.y > maxY + kExtraUp + kSlack) {
            fail("the map is panned to (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                 "), beyond the limits of scale " + std::to_string(s));
        }
        if (const Node* drag = gm_.tempHolder;
            drag && (drag->localScale().x != s || drag->anchoredPosition().x != at.x ||
                     drag->anchoredPosition().y != at.y)) {
            fail("the drag holder is not on the map's placement");
        }
    }

    void buildings() {
        const auto& map = gm_.buildingGames;
        for (std::size_t i = 0; i < map.size(); ++i) {
            BuildingBase* b = map[i];
            if (!b) {
                fail("buildingGames holds a null entry");
                continue;
            }
            if (pool_.isIdle(&b->node()) || !b->node().activeInHierarchy()) {
                fail("building " + name(world_, b) + " is listed on the map but not in the scene");
            }
            if (b->buildingStage != StageBuilding::gameplay) {
                fail("building " + name(world_, b) + " on the map is not in the gameplay stage");
            }
            if (!gm_.isInMap(b->node().localPosition(), b->size())) {
                fail("building " + name(world_, b) + " lies outside the map");
            }
            // Starting at i + 1 looks at each pair once: three buildings give (0,1), (0,2) and
            // (1,2), so one overlap makes one message.
            for (std::size_t j = i + 1; j < map.size(); ++j) {
                BuildingBase* o = map[j];
                // Tested before the overlap, so that a building listed twice is reported as such
                // and not as overlapping itself. A null entry is passed over here, as the outer
                // loop reports it.
                if (o == b) {
                    fail("building " + name(world_, b) + " is listed twice on the map");
                } else if (o && b->isOverLap(o->node().localPosition(), o->size(), nullptr)) {
                    fail("building " + name(world_, b) + " overlaps " + name(world_, o));
                }
            }
        }
    }

    // Works in two passes. The first follows outgoing links and records which links and ports are
    // in use; the second checks incoming lists and port pictures against those records. They can't
    // be merged, since a building's incoming link may come from a source later in the list.
    void links() {
        const auto& map = gm_.buildingGames;
        // Keyed by the port's node, with the first link found to end there.
        std::unordered_map<const Node*, const BuildingLink*> portTaken;
        std::unordered_set<const BuildingLink*> listed;
        for (BuildingBase* b : map) {
            if (!b) {
                continue;
            }
            for (BuildingLink* l : b->outGoLines) {
                if (!l) {
                    fail("building " + name(world_, b) + " lists a null outgoing link");
                    continue;
                }
                // The set spans all buildings of the map, so this also catches one link listed by
                // two sources. Skipping the repeat keeps it from being reported again as a second
                // link in its port.
                if (!listed.insert(l).second) {
                    fail("a link from " + name(world_, b) + " is listed twice");
                    continue;
                }
                // The last test matters when the building has no output: a null fromPos would
                // equal a null Out and look correct.
                if (l->from != b || l->fromPos != b->Out || !b->Out) {
                    fail("a link listed by " + name(world_, b) + " does not start at its output");
                }
                if (!contains(map, l->to)) {
                    fail("a link from " + name(world_, b) + " ends at " + name(world_, l->to) +
                         ", which is not on the map");
                    // The checks that follow need a target on the map. The link stays in the
                    // listed set, so it is still counted for the pool check.
                    continue;
                }
                if (l->toPortIndex() < 0) {
                    // emplace keeps the existing entry when the key is present. If two links share
                    // a port, the first gives fresh = true and the second false, which is the
                    // fault.
                    fail("a link to " + name(world_, l->to) + " ends on no input port of it");
                } else if (auto [it, fresh] = portTaken.emplace(l->toPos, l); !fresh) {
                    fail("input port " + std::to_string(l->toPortIndex()) + " of " +
                         name(world_, l->to) + " carries two links");
                }
                const auto& in = l->to->inGoLines;
                // Counting catches both faults: 0 means the target doesn't know the link, 2 or
                // more that it lists it repeatedly.
                if (std::count(in.begin(), in.end(), l) != 1) {
                    fail("a link to " + name(world_, l->to) + " is not listed once by it");
                }
                if (pool_.isIdle(&l->linkNode()) || !l->linkNode().activeInHierarchy()) {
                    fail("a link from " + name(world_, b) + " is not in the scene");
                }
            }
        }
        for (BuildingBase* b : map) {
            if (!b) {
                continue;
            }
            for (const BuildingLink* l : b->inGoLines) {
                // A null entry is reported here as well, because null is never put into the listed
                // set.
                if (!listed.count(l)) {
                    fail("building " + name(world_, b) +
                         " lists an incoming link its source does not hold");
                }
            }
            // A port shows the linked look exactly when a link occupies it.
            for (std::size_t k = 0; k < b->Ins.size() && k < b->InsImage.size(); ++k) {
                const Image* picture = b->InsImage[k];
                if (!picture) {
                    continue;
                }
                const bool linked = portTaken.count(b->Ins[k]) != 0;
                // Sprite 0 is the free look and sprite 1 the linked one.
                if (picture->picture != gm_.dotInSprite[linked ? 1 : 0]) {
                    fail("input port " + std::to_string(k) + " of " + name(world_, b) +
                         (linked ? " is linked but shows the free look"
                                 : " is free but shows the linked look"));
                }
            }
        }
        for (const LineBase* l : found_.links) {
            // Inactive links are passed over; only one that is active in the scene must belong to
            // a building of the map.
            if (l->node().activeInHierarchy() && !listed.count(l)) {
                fail("a link in the scene belongs to no building of the map");
            }
        }
        linksListed_ = listed.size();
    }

    void tokens() {
        // How many list entries name each token. The key is the common base type, so link,
        // building and conveyor tokens share one tally.
        std::unordered_map<const Component*, int> owners;
        auto own = [&](const Component* t, const char* owner) {
            if (!t) {
                fail(std::string(owner) + " lists a null token");
                return;
            }
            if (pool_.isIdle(&t->node())) {
                fail(std::string(owner) + " lists a token the pool has taken back");
            }
            ++owners[t];
        };
        for (BuildingBase* b : found_.buildings) {
            for (BuildingToken* t : b->characters) {
                // A building's token that is not a Character turns into null in the cast and is
                // reported as a null token.
                own(t ? dynamic_cast<Character*>(t) : nullptr, "a building");
            }
        }
        for (LineBase* l : found_.links) {
            for (Character* t : l->characters) {
                own(t, "a link");
                // The link's list and the token's own back pointer must agree.
                if (t && t->lineBase != l) {
                    fail("a token listed by one link runs on another");
                }
            }
        }
        for (LineBaseUI* c : found_.conveyors) {
            for (CharacterUI* t : c->characters) {
                own(t, "a home conveyor");
            }
        }
        for (const Component* t : found_.tokens) {
            if (pool_.isIdle(&t->node())) {
                continue;
            }
            const auto it = owners.find(t);
            // A token missing from the tally has no owner and counts as 0, which fails just as 2
            // does.
            const int n = it == owners.end() ? 0 : it->second;
            if (n != 1) {
                fail("a token in the scene is owned by " + std::to_string(n) + " lists");
            }
        }
    }

    // Adds up the pieces that known owners hold and compares the sums with the pool's live counts.
    // More live than owned means a copy was left behind; fewer means an owner counts something the
    // pool does not have out.
    void pool() {
        std::size_t segments = 0;
        std::size_t linkTokens = 0;
        std::size_t conveyorTokens = 0;
        std::size_t caps = 0;
        for (const LineBase* l : found_.links) {
            segments += l->lines.size();
            linkTokens += l->characters.size();
            for (const Node* cap : l->caps()) {
                caps += cap ? 1 : 0;
            }
        }
        // A cut link's pieces fade out on their own before they go back.
        const LinkFader* fader =
            gm_.linkEndHolder ? gm_.linkEndHolder->getComponent<LinkFader>() : nullptr;
        std::vector<Node*> fading;
        if (fader) {
            fader->pieces(fading);
        }
        for (const Node* piece : fading) {
            // Fading pieces come in one mixed list, so the template name decides which sum each
            // one joins.
            const std::string_view t = pool_.templateOf(piece);
            segments += t == "Line" ? 1 : 0;
            caps += t == "LinkCap" ? 1 : 0;
        }
        std::size_t puffs = 0;
        for (const BuildingBase* b : found_.buildings) {
            puffs += b->characters.size();
        }
        for (const LineBaseUI* c : found_.conveyors) {
            conveyorTokens += c->characters.size();
            for (const Line* s : c->lines) { // the scene may build them from the pool too
                if (s && pool_.templateOf(&s->node()) == "Line" && !pool_.isIdle(&s->node())) {
                    ++segments;
                }
            }
        }
        // Both directions fail. One stray Character with no owner gives live 1 against owned 0.
        auto expect = [&](const char* t, std::size_t owned) {
            const std::size_t live = pool_.liveCount(t);
            if (live != owned) {
                fail(std::string("pool: ") + std::to_string(live) + " copies of " + t +
                     " are out of the pool, " + std::to_string(owned) + " owned");
            }
        };
        expect("LineBase", linksListed_);
        expect("Line", segments);
        expect("LinkCap", caps);
        expect("Character", linkTokens + puffs);
        expect("CharacterUI", conveyorTokens);

        // Buildings: on the map, guides, the toolbar and dragged copies.
        std::map<std::string, std::size_t, std::less<>> owned;
        // A building can be reached through more than one list or as another's dragged copy; the
        // set makes it count once.
        std::set<const BuildingBase*> seen;
        auto add = [&](const BuildingBase* b) {
            if (b && seen.insert(b).second) {
                const std::string_view t = pool_.templateOf(&b->node());
                // A building without a template name is left out, since no pool count covers it.
                if (!t.empty()) {
                    ++owned[std::string(t)];
                }
            }
        };
        for (const auto* list :
             {&gm_.buildingGames, &gm_.tutorial().buildingGames_temp_1, &gm_.buildingUIs}) {
            for (const BuildingBase* b : *list) {
                add(b);
                if (b) {
                    add(b->tempClone);
                }
            }
        }
        // Templates carried by at least one building found in the scene. Only these are compared
        // with the building tally below; segments, tokens and the like have their own checks
        // above.
        std::set<std::string, std::less<>> buildingTemplates;
        for (const BuildingBase* b : found_.buildings) {
            if (const std::string_view t = pool_.templateOf(&b->node()); !t.empty()) {
                buildingTemplates.emplace(t);
            }
        }
        for (const std::string& t : pool_.templateNames()) {
            // Idle copies count too, so a pool that keeps growing is noticed even if everything is
            // returned to it.
            const std::size_t copies = pool_.liveCount(t) + pool_.idleCount(t);
            std::size_t& peak = peaks_.copies[t];
            peak = std::max(peak, copies);
            if (copies > kMaxCopiesPerTemplate) {
                fail("pool: " + std::to_string(copies) + " copies of " + t);
            }
            // The lookup yields 0 for a template that no list owns, so a building template with
            // live copies but no owner is reported.
            if (buildingTemplates.count(t) && pool_.liveCount(t) != owned[t]) {
                fail("pool: " + std::to_string(pool_.liveCount(t)) + " copies of " + t +
                     " are out of the pool, " + std::to_string(owned[t]) + " owned");
            }
        }
    }

    // Gathers the copies that belong to pressed buildings, then requires each active child of the
    // drag holder to be one of them, or none to be there at all after a release.
    void dragHolder(bool released) {
        std::vector<const BuildingBase*> pressed;
        for (const auto* list : {&gm_.buildingGames, &gm_.buildingUIs}) {
            for (const BuildingBase* b : *list) {
                if (!b) {
                    continue;
                }
                // The rule runs one way: a copy requires a press, but a press without a copy is
                // accepted while a finger may be down.
                if (b->tempClone && !b->isMouseDown) {
                    fail("building " + name(world_, b) + " keeps a dragged copy with no press");
                }
                if (b->isMouseDown) {
                    if (released) {
                        fail("building " + name(world_, b) + " is still pressed after a release");
                    }
                    // May be null for a press that has no copy. The search below rejects a null
                    // copy first, so this entry never matches.
                    pressed.push_back(b->tempClone);
                }
            }
        }
        if (!gm_.tempHolder) {
            return;
        }
        for (const auto& c : gm_.tempHolder->children()) {
            if (!c->activeSelf()) {
                continue;
            }
            const auto* copy = c->getComponent<BuildingBase>();
            if (released) {
                fail("the drag holder keeps " + (copy ? name(world_, copy) : c->name) +
                     " after a release");
            } else if (!copy || std::find(pressed.begin(), pressed.end(), copy) == pressed.end()) {
                fail("the drag holder keeps " + (copy ? name(world_, copy) : c->name) +
                     ", the copy of no press under way");
            }
        }
    }

    World& world_;
    GameManager& gm_;
    ObjectPool& pool_;
    PoolPeaks& peaks_;
    Found found_;
    // Set at the end of links() and read by pool().
    std::size_t linksListed_ = 0;
    std::vector<std::string> broken_;
};

} // namespace

std::vector<std::string> checkInvariants(World& world, GameManager& gm, PoolPeaks& peaks,
                                         bool released) {
    return Checker(world, gm, peaks).run(released);
}

} // namespace glyph::monkey
