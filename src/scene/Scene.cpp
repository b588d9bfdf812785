#include "scene/Scene.h"

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

namespace glyph {

void buildScene(SceneContext& context) {
    World& world = context.world;
    Node* canvas = world.createNode("Canvas");
    canvas->size = Canvas::kReferenceResolution;
    canvas->addComponent<Canvas>();
    Canvas::updateAll(world, context.screenSize);
}

} // namespace glyph
