#pragma once

// A level past the tutorials played with a finger: the lifecycle fixture's level screen,
// the delete zone along the bottom of the screen over a toolbar, a mirror template beside
// the others, the two history controls, and the map written out as text so that two
// moments of it compare in one line.

#include "flow/LevelFixture.h"
#include "map/FingerOnMap.h"

#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "rules/BuildingMirror.h"

#include <sstream>
#include <string>

namespace glyph::test {

class HistoryTest : public FingerOnMap<LevelTest> {
public:
    static constexpr int kUnreachable = 30; // a target no building makes

    HistoryTest() {
        registerBuilding<BuildingMirror>("BuildingMirror", 1);
        for (const char* name : {"BtnUndo", "BtnRedo"}) {
            Node* n = gm->GameplayUI->node().createChild(name);
            (name[3] == 'U' ? gm->BtnUndo : gm->BtnRedo) = n->addComponent<Button>();
        }
        frames(1);
        setTargets(3, {kUnreachable});
        start(3);
    }

    void click(Vec3 at) {
        press(at);
        lift(at);
    }
    void key(Key k, KeyMods mods) {
        world.input().keyDown(k, mods);
        world.input().keyUp(k);
        world.frame(kFrame);
    }

    // Everything a player could tell apart on the map, one building or link a line: kind,
    // place, state, letter, completion, port looks and drawing order; each link's ends,
    // port and drawn cells.
    std::string mapText() const {
        std::ostringstream out;
        const auto& list = gm->buildingGames;
        const auto index = [&](const BuildingBase* b) {
            return std::find(list.begin(), list.end(), b) - list.begin();
        };
        for (const BuildingBase* b : list) {
            const Vec3 p = b->node().localPosition();
            out << b->BuildingName << " (" << p.x << "," << p.y << ") out " << b->outputID()
                << " sibling " << b->node().siblingIndex();
            if (const auto* f = dynamic_cast<const BuildingFlip*>(b)) {
                out << " state " << f->state;
            }
            if (const auto* m = dynamic_cast<const BuildingMirror*>(b)) {
                out << " state " << m->state;
            }
            if (const auto* r = dynamic_cast<const BuildingResult*>(b)) {
                out << " complete " << r->isCompleted;
            }
            // The templates' ports start with no picture where the scene's show the free
            // look, which is what a cut link leaves.
            const auto look = [](const Image* port, const std::string& free) {
                return !port ? std::string("-") : port->picture.empty() ? free : port->picture;
            };
            for (const Image* port : b->InsImage) {
                out << " in:" << look(port, gm->dotInSprite[0]);
            }
            out << " out:" << look(b->OutImage, gm->dotOutSprite[0]) << "\n";
        }
        for (const BuildingBase* b : list) {
            for (const BuildingLink* l : b->inGoLines) {
                out << "link " << index(l->from) << " -> " << index(l->to) << " port "
                    << l->toPortIndex();
                if (const auto* line = dynamic_cast<const LineBase*>(l)) {
                    for (const Line* s : line->lines) {
                        const Vec3 c = s->node().localPosition();
                        out << " [" << c.x << "," << c.y << "," << s->curZ << ","
                            << (s->visualState ? s->visualState->state() : -1) << "]";
                    }
                }
                out << "\n";
            }
        }
        return out.str();
    }

    // Every link, segment and token the pool has out belongs to the map: nothing was left
    // behind half restored.
    std::string strays() {
        std::size_t links = 0;
        std::size_t segments = 0;
        std::size_t tokens = 0;
        for (const BuildingBase* b : gm->buildingGames) {
            tokens += b->characters.size();
            for (const BuildingLink* l : b->outGoLines) {
                ++links;
                if (const auto* line = dynamic_cast<const LineBase*>(l)) {
                    segments += line->lines.size();
                    tokens += line->characters.size();
                }
            }
        }
        ObjectPool& pool = world.pool();
        std::ostringstream out;
        if (pool.liveCount("LineBase") != links) {
            out << pool.liveCount("LineBase") << " links out, " << links << " on the map; ";
        }
        if (pool.liveCount("Line") != segments) {
            out << pool.liveCount("Line") << " segments out, " << segments << " on the map; ";
        }
        if (pool.liveCount("Character") != tokens) {
            out << pool.liveCount("Character") << " tokens out, " << tokens << " on the map";
        }
        return out.str();
    }
};

} // namespace glyph::test
