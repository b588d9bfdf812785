#pragma once

// A level screen for the lifecycle tests: the small map, a screen manager and a player
// record in the world, the result template, the toolbar content and toggle, the level
// controls, the grid backdrop and the win banner with its two bars; analytics events and
// saves are recorded.

#include "map/MapFixture.h"
#include "support/CommitStore.h"

#include "platform/services/KeyValueStore.h"
#include "platform/tween/TweenManager.h"
#include "rules/BuildingResult.h"
#include "rules/tables/RuleTables.h"
#include "screens/UIManager.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace glyph::test {

class LevelTest : public MapTest {
public:
    static constexpr Vec2 kContentRest{0, 260};

    LevelTest() {
        world.services().store = &store;
        ui = world.createNode("UIManager")->addComponent<UIManager>();
        ui->isFirstPlay = [this] { return model->userData.isFirstPlay; };
        gm->analyticsLog = [this](std::string_view name, std::span<const std::string_view> mess) {
            std::string text(name);
            for (std::string_view part : mess) {
                text += " " + std::string(part);
            }
            events.push_back(text);
        };

        world.pool().registerTemplate("BuildingResult", [](Node& parent) {
            Node* n = parent.createChild("BuildingResult");
            n->size = {100, 150};
            auto* r = n->addComponent<BuildingResult>();
            r->snapoffset = {0, 25}; // as the scene's: it stands between grid lines
            Node* port = n->createChild("In0");
            port->setLocalPosition({0, -75, 0});
            port->addComponent<Image>();
            r->Ins.push_back(port);
            r->buildingIcon = n->createChild("Icon");
            r->OutputIcon = n->createChild("OutputIcon")->addComponent<Image>();
            r->SmokeFX = n->createChild("Smoke")->addComponent<ParticleEffect>();
            r->AnimHolder = n->createChild("AnimHolder");
            return n;
        });
        gm->buildingWinHolder = gm->mapHolder->createChild("buildingWinHolder");
        gm->Grid = gm->mapHolder->createChild("Grid");
        gm->Grid->size = {10, 10};
        gm->ItemUI = canvasNode->createChild("ItemUI")->addComponent<FadeGroup>();
        gm->BuildingUIContent = gm->ItemUI->node().createChild("BuildingUIContent");
        gm->BuildingUIContent->setAnchoredPosition(kContentRest);
        gm->BuildingUIContent_basepos = kContentRest; // as the creation step takes it
        gm->BuildingUIHolder = gm->BuildingUIContent->createChild("BuildingUIHolder");
        gm->GameplayUI = canvasNode->createChild("GameplayUI")->addComponent<FadeGroup>();
        Node* toggle = gm->GameplayUI->node().createChild("BtnShow2Round");
        gm->BtnShow2Round = toggle->addComponent<StateSwitcher>();
        gm->BtnShow2Round->addLook().show(toggle->createChild("Up"));
        gm->BtnShow2Round->addLook().show(toggle->createChild("Down"));
        gm->Win = canvasNode->createChild("Win");
        gm->Win->setActive(false);
        gm->Win_shadow_top = gm->Win->createChild("Win_shadow_top");
        gm->Win_shadow_bottom = gm->Win->createChild("Win_shadow_bottom");
        gm->tutorial().tutScrollCover = gm->ItemUI->node().createChild("tut_scorll_cover");
        model->userData.isFirstPlay = false; // most tests start their level themselves
    }

    // Replaces (or, with `present` false, removes) a level's targets.
    void setTargets(int level, std::vector<int> targets, bool present = true) {
        LevelTable t;
        for (const auto& [k, v] : gm->ruleTables().LevelConfig) {
            if (k != level) {
                t.tryAdd(k, v);
            } else if (present) {
                t.tryAdd(k, targets);
            }
        }
        if (present && !t.contains(level)) {
            t.tryAdd(level, std::move(targets));
        }
        gm->ruleTables().LevelConfig = std::move(t);
    }

    void start(int level) {
        playLevel(level);
        gm->StartGame(false);
    }

    // A supply on the map at `pos`, linked to result building `index`.
    void feed(std::size_t index, Vec3 pos) {
        auto* s = placeAt<BuildingSupply>("BuildingSupply", pos);
        s->AutoLink(gm->buildingResults.at(index));
    }

    // Runs frames until every result that holds its target has had it delivered: the
    // letters on their way arrive (a few seconds at most on this map).
    void arrive() {
        const auto delivered = [this] {
            for (BuildingBase* r : gm->buildingResults) {
                if (r->isComplete() && !r->isDelivered()) {
                    return false;
                }
            }
            return true;
        };
        for (int frame = 0; frame < 600 && !delivered(); ++frame) {
            frames(1);
        }
        ASSERT_TRUE(delivered()) << "a letter never arrived";
    }

    int count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : events) {
            n += e == event ? 1 : 0;
        }
        return n;
    }

    float y(const Node* n) const { return n->anchoredPosition().y; }

    CommitStore store;
    UIManager* ui = nullptr;
    std::vector<std::string> events;
};

} // namespace glyph::test
