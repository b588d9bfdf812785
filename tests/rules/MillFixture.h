#pragma once

#include "flow/GameManager.h"
#include "map/LineBase.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/core/World.h"
#include "platform/services/HeadlessEffectsOutput.h"
#include "platform/services/MemoryTextResources.h"
#include "platform/services/Services.h"
#include "platform/services/SoundJournal.h"
#include "platform/ui/Image.h"
#include "player/UserModel.h"
#include "rules/BuildingBase.h"
#include "rules/BuildingResult.h"
#include "rules/tables/Config.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace glyph::test {

// Rule tables of the small letter set the building tests use.
//   curve: 1→2, 2→3, 3→4, 5→11       flip ccw: 1→5, 2→6    flip cw: 1→7, 3→8
//   mirror vertical: 1→9, 3→12       mirror horizontal: 1→10
//   merge: 20 ← 3+5 | 4+4, 21 ← 2+5+7, 22 ← 9+10, 23 ← 10+9, 25 ← 2+5
//   letters 0 to 39; levels 0 "One" → [1], 1 "Two" → [2, 3], 2 to 27 "Level <i>" → [1]
inline std::string millLetters(int count = 40) {
    std::string text = "# id | name | strokes | description\n";
    for (int id = 0; id < count; ++id) {
        text += std::to_string(id) + " | L" + std::to_string(id) + " |  | letter\n";
    }
    return text;
}

// A level table header, then `lines`, then levels from `next` to 27, each wanting letter 1.
inline std::string millLevels(const std::string& lines, int next) {
    std::string text = "Level,Name,Targets\n" + lines;
    for (int i = next; i < Config::totalLevel; ++i) {
        text += std::to_string(i) + ",Level " + std::to_string(i) + ",1\n";
    }
    return text;
}

// Every level's par: `par` for each of the 28.
inline std::string millPars(int par) {
    std::string text = "Level,Par\n";
    for (int i = 0; i < Config::totalLevel; ++i) {
        text += std::to_string(i) + "," + std::to_string(par) + "\n";
    }
    return text;
}

inline void putMillTables(MemoryTextResources& texts) {
    texts.add("Letters/Letters.txt", millLetters());
    texts.add("Config/Dev Config - Curve.csv", "In,,,Out\n1,,,2\n2,,,3\n3,,,4\n5,,,11\n");
    texts.add("Config/Dev Config - Flip counter clockwise.csv", "In,,,Out\n1,,,5\n2,,,6\n");
    texts.add("Config/Dev Config - Flip clockwise.csv", "In,,,Out\n1,,,7\n3,,,8\n");
    texts.add("Config/Dev Config - Mirror vertical.csv", "In,,,Out\n1,,,9\n3,,,12\n");
    texts.add("Config/Dev Config - Mirror horizontal.csv", "In,,,Out\n1,,,10\n");
    texts.add("Config/Dev Config - Merge.csv",
              "Out,,,Recipes\n20,,,3+5,4+4\n21,,,2+5+7\n22,,,9+10\n23,,,10+9\n25,,,2+5\n");
    texts.add("Config/Dev Config - Level.csv", millLevels("0,One,1\n1,Two,2,3\n", 2));
    texts.add("Config/Dev Config - Par.csv", millPars(2));
}

// A world with the engine services a building uses, a game manager with the tables above,
// and helpers that build buildings and link them the way the map will.
class Mill : public ::testing::Test {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr float kClipLength = 0.5f;

    Mill() {
        putMillTables(texts);
        for (const char* name :
             {"appear", "idle", "appear_flip", "idle_flip", "turn_flip", "turn_back", "appear_2"}) {
            AnimationClip clip;
            clip.scaleKey(0, 0.5f).scaleKey(kClipLength, 1.0f);
            clips.define(name, clip);
        }
        world.log().setSink(nullptr);
        effects = std::make_unique<HeadlessEffectsOutput>(world.time(), journal);
        Services& s = world.services();
        s.text = &texts;
        s.effects = effects.get();
        s.clips = &clips;
        // The player record says which level runs: one past the tutorials unless a test
        // plays another.
        model = world.createNode("UserModel")->addComponent<UserModel>();
        model->userData.CurrentLevel = 3;
        gm = world.createNode("GameManager")->addComponent<GameManager>();
        for (int i = 0; i < 40; ++i) {
            gm->CharIcon.push_back("letter" + std::to_string(i));
        }
    }

    // A building of kind T with `ports` input ports, an output port unless told otherwise,
    // an icon, a skeleton and a placement effect; not yet placed.
    template <class T> T* make(std::string name, int ports, bool withOut = true) {
        Node* n = world.createNode(std::move(name));
        T* b = n->addComponent<T>();
        for (int i = 0; i < ports; ++i) {
            b->Ins.push_back(n->createChild("In" + std::to_string(i)));
        }
        if (withOut) {
            b->Out = n->createChild("Out");
        }
        b->buildingIcon = n->createChild("Icon");
        b->spine = n->createChild("Spine")->template addComponent<SkeletonAnimation>();
        b->placeFX = n->createChild("PlaceFX")->template addComponent<ParticleEffect>();
        return b;
    }

    // As a drop from the toolbar makes it: on the map, keeping the copy's output.
    template <class T> T* place(std::string name, int ports) {
        T* b = make<T>(std::move(name), ports);
        b->OnAdd(gm, StageBuilding::gameplay, nullptr, b->outputID(), 0, false);
        return b;
    }

    BuildingResult* result(int target, int index, std::string name = "Result") {
        BuildingResult* r = make<BuildingResult>(std::move(name), 1, false);
        r->SmokeFX = r->node().createChild("Smoke")->addComponent<ParticleEffect>();
        r->OutputIcon = r->node().createChild("OutputIcon")->addComponent<Image>();
        r->OnAdd(gm, StageBuilding::gameplay, nullptr, target, index, false);
        return r;
    }

    // A link from `from`'s output to input port `port` of `to`; the target recomputes
    // unless `update` is false.
    LineBase* link(BuildingBase* from, BuildingBase* to, int port = 0, bool update = true) {
        LineBase* l = world.createNode("Line")->addComponent<LineBase>();
        l->from = from;
        l->to = to;
        l->toPos = to->Ins.at(static_cast<std::size_t>(port));
        l->fromPos = from->Out;
        from->outGoLines.push_back(l);
        to->inGoLines.push_back(l);
        if (update) {
            to->OnUpdateInGoingLine();
        }
        return l;
    }

    void unlink(BuildingLink* l) {
        auto& out = l->from->outGoLines;
        out.erase(std::find(out.begin(), out.end(), l));
        auto& in = l->to->inGoLines;
        in.erase(std::find(in.begin(), in.end(), l));
        l->to->OnUpdateInGoingLine();
    }

    void playLevel(int level) { model->userData.CurrentLevel = level; }

    void frames(int count) { test::frames(world, count, kFrame); }

    std::vector<std::string> effectNames() const {
        std::vector<std::string> names;
        for (const SoundEvent& e : journal.events()) {
            if (e.kind == "effect") {
                names.push_back(e.clip);
            }
        }
        return names;
    }

    // Declared before the world: the world's teardown still reaches them.
    MemoryTextResources texts;
    SoundJournal journal;
    ClipLibrary clips;
    std::unique_ptr<HeadlessEffectsOutput> effects;
    World world;
    UserModel* model = nullptr;
    GameManager* gm = nullptr;
};

} // namespace glyph::test
