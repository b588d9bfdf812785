/*
 * Builds the node tree, holders and pool templates that the map tests run on. The constructor
 * first makes the canvas and points the game manager's holder fields at its children, then
 * registers builder functions with the world's pool. Registering spawns nothing: a piece appears
 * when a test asks SpawnItem or placeAt for a name, so the name must be one that is registered.
 * placeAt takes a building through spawning, positioning, listing and OnAdd, in that order, which
 * leaves it live on the map.
 */
#pragma once

// A small map for the map tests: the mill's world and tables, a canvas at the reference
// size (one UI unit per pixel), the map's holders, and pool templates of the map's pieces
// built the way the scene builds them, with plain looks.

#include "map/Character.h"
#include "map/Line.h"
#include "map/LineBase.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/StateSwitcher.h"
#include "rules/BuildingCurve.h"
#include "rules/BuildingFlip.h"
#include "rules/BuildingMerge.h"
#include "rules/BuildingSupply.h"
#include "rules/MillFixture.h"

#include <string>

namespace glyph::test {

class MapTest : public Mill {
public:
    MapTest() {
        canvasNode = world.createNode("Canvas");
        canvasNode->size = Canvas::kReferenceResolution;
        canvasNode->addComponent<Canvas>();
        // Runs after the Canvas component is attached, so that the new canvas is scaled too; with
        // the reference size as the screen, the scale is 1.
        Canvas::updateAll(world, Canvas::kReferenceResolution);
        gm->canvas = canvasNode;
        gm->mapHolder = canvasNode->createChild("mapHolder");
        gm->buildingHolder = gm->mapHolder->createChild("buildingHolder");
        gm->lineHolder = gm->mapHolder->createChild("lineHodler");
        gm->fxHolder = gm->mapHolder->createChild("fxHodler");
        gm->tempHolder = canvasNode->createChild("tempHodler");
        Node* zone = canvasNode->createChild("DeleteZone");
        zone->tag = "Delete";
        zone->size = {1080, 300};
        zone->addComponent<Image>("delete");
        gm->DeleteZone = zone->addComponent<FadeGroup>();
        // Index 0 is the picture of a free port and index 1 that of a linked one; tests compare
        // against [1].
        gm->dotInSprite = {"dot_in_free", "dot_in_linked"};
        gm->dotOutSprite = {"dot_out_free", "dot_out_linked"};

        ObjectPool& pool = world.pool();
        pool.registerTemplate("LineBase", [](Node& parent) {
            Node* n = parent.createChild("LineBase");
            n->addComponent<LineBase>();
            return n;
        });
        pool.registerTemplate("Line", [](Node& parent) {
            Node* n = parent.createChild("Line");
            Line* line = n->addComponent<Line>();
            line->visualState = n->addComponent<StateSwitcher>();
            for (int look = 0; look < 6; ++look) {
                line->visualState->addLook().show(n->createChild("Look" + std::to_string(look)));
            }
            line->glow = n->createChild("Glow")->addComponent<Image>();
            line->glow->node().setActive(false);
            return n;
        });
        pool.registerTemplate("Character", [](Node& parent) {
            Node* n = parent.createChild("Character");
            Character* c = n->addComponent<Character>();
            c->opacity = n->addComponent<FadeGroup>();
            c->Icon = n->createChild("Icon")->addComponent<Image>();
            return n;
        });
        for (const char* fx : {"VFX_Dot_Connected_Blue_dev", "VFX_Dot_Connected_Pink_dev"}) {
            // fx is captured by value: the loop variable is gone by the time the pool calls this,
            // while the literal it points to lasts for the whole run.
            pool.registerTemplate(fx, [fx](Node& parent) {
                Node* n = parent.createChild(fx);
                n->createChild("Particles")->addComponent<ParticleEffect>();
                return n;
            });
        }
        registerBuilding<BuildingSupply>("BuildingSupply", 0);
        registerBuilding<BuildingCurve>("BuildingCurve", 1);
        registerBuilding<BuildingFlip>("BuildingFlip", 1);
        registerBuilding<BuildingMerge>("BuildingMerge2", 2);
    }

    // A building template of footprint 100 x 100, snap offset (0, 0), input ports along the
    // bottom edge 50 apart, the output port on top.
    template <class T> void registerBuilding(const std::string& name, int ports) {
        // Captures copies of name and ports, because the pool can call the builder after this
        // function has returned.
        world.pool().registerTemplate(name, [name, ports](Node& parent) {
            Node* n = parent.createChild(name);
            n->size = {100, 100};
            T* b = n->addComponent<T>();
            b->BuildingName = name;
            for (int i = 0; i < ports; ++i) {
                Node* port = n->createChild("In" + std::to_string(i));
                // Centres the row on x = 0: two ports give (0 - 0.5) * 50 = -25 and then 25, one
                // port gives 0, and with none the loop is skipped and Ins stays empty.
                port->setLocalPosition({(i - (ports - 1) / 2.0f) * 50.0f, -50, 0});
                port->addComponent<Image>();
                b->Ins.push_back(port);
            }
            Node* out = n->createChild("Out");
            out->setLocalPosition({0, 50, 0});
            out->addComponent<Image>();
            b->Out = out;
            Node* icon = n->createChild("Icon");
            icon->size = {100, 100}; // what a press lands on
            icon->addComponent<Image>(name);
            b->buildingIcon = icon;
            b->AnimHolder = n->createChild("AnimHolder");
            return n;
        });
    }

    // A building of template `name` on the map at `pos`, as a drop from the toolbar makes it.
    template <class T> T* placeAt(const std::string& name, Vec3 pos) {
        // The result is used unchecked, so name must be a registered template whose node carries a
        // T.
        T* b = gm->SpawnItem<T>(name, gm->buildingHolder);
        b->node().setLocalPosition(pos);
        gm->buildingGames.push_back(b);
        // Comes last, when the building already has its position and is in the list. It is handed
        // its own current output ID, so the call asks for no different one.
        b->OnAdd(gm, StageBuilding::gameplay, nullptr, b->outputID(), 0, false);
        return b;
    }

    Node* canvasNode = nullptr;
};

} // namespace glyph::test
