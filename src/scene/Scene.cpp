#include "scene/Scene.h"

#include "flow/GameManager.h"
#include "flow/GameSound.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/services/TextResources.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace glyph {

namespace {

// The highest letter ID any table names: the letter pictures run from 0 to it.
int highestLetter(const GameManager& gm) {
    int top = 1;
    for (const BasicTable* t :
         {&gm.CurveConfig, &gm.Flip_Clockwise_Config, &gm.Flip_Counter_Clockwise_Config,
          &gm.Mirror_Vertical_Config, &gm.Mirror_Horizontal_Config}) {
        for (const auto& [in, out] : *t) {
            top = std::max({top, in, out});
        }
    }
    for (const auto& [out, recipes] : gm.MergeConfig) {
        top = std::max(top, out);
        for (const listInt& r : recipes) {
            for (int v : r.vs) {
                top = std::max(top, v);
            }
        }
    }
    for (const auto& [level, targets] : gm.LevelConfig) {
        for (int v : targets) {
            top = std::max(top, v);
        }
    }
    return top;
}

} // namespace

std::optional<std::string> buildScene(SceneContext& context) {
    World& world = context.world;
    Services& services = world.services();
    if (services.clips && services.text) {
        services.clips->loadResource(*services.text, "Anim/clips", world.log());
    }
    ExpectGameSounds(world);

    Node* managerNode = world.createNode("GameManager");
    auto* gm = managerNode->addComponent<GameManager>(); // loads the rule tables
    if (gm->configError()) {
        return gm->configError()->message();
    }
    const int letters = highestLetter(*gm);
    gm->CharIcon.reserve(static_cast<std::size_t>(letters) + 1);
    for (int id = 0; id <= letters; ++id) {
        gm->CharIcon.push_back("Letters/letter_" + std::to_string(id));
    }

    Node* canvas = world.createNode("Canvas");
    canvas->size = Canvas::kReferenceResolution;
    canvas->addComponent<Canvas>();
    Canvas::updateAll(world, context.screenSize);
    return std::nullopt;
}

} // namespace glyph
