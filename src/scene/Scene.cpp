#include "scene/Scene.h"

#include "flow/GameManager.h"
#include "flow/GameSound.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/services/TextResources.h"
#include "platform/ui/Canvas.h"
#include "scene/BuildingTemplates.h"
#include "scene/MapDump.h"
#include "scene/MapScene.h"

#include <string>

namespace glyph {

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
    // One picture per shipped letter; the loader has made sure every letter in the
    // tables is one of them.
    gm->CharIcon.reserve(static_cast<std::size_t>(gm->letterCount));
    for (int id = 0; id < gm->letterCount; ++id) {
        gm->CharIcon.push_back("Letters/letter_" + std::to_string(id));
    }

    Node* canvas = world.createNode("Canvas");
    canvas->size = Canvas::kReferenceResolution;
    canvas->addComponent<Canvas>();
    Canvas::updateAll(world, context.screenSize);

    // Until levels start from the home screen, the game opens straight onto the map.
    registerMapTemplates(world);
    buildMapScene(*gm, *canvas);
    gm->isPlaying = true; // the map takes input at once
    if (context.headless) {
        registerMapHooks(*context.headless, *gm);
    }
    return std::nullopt;
}

} // namespace glyph
