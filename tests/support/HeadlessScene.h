#pragma once

// The real scene on the headless backend, for benchmarks: the shipped assets, the game's
// own templates and screens, and its first frame run, which starts the first level (or
// `startLevel`, as `--level` does).

#include "flow/GameManager.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "rules/BuildingBase.h"
#include "scene/Scene.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace glyph::test {

class HeadlessScene {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    // `screen`: the window the game starts in.
    explicit HeadlessScene(std::optional<int> startLevel = std::nullopt,
                           Vec2 screen = {1080, 1920}) {
        HeadlessConfig config;
        config.assetsDir = GLYPH_SOURCE_DIR "/assets";
        config.width = static_cast<int>(screen.x);
        config.height = static_cast<int>(screen.y);
        backend = std::make_unique<HeadlessBackend>(config);
        backend->world().log().setSink(nullptr);
        SceneContext context{backend->world(), backend->screenSize(), &backend->hooks()};
        context.startLevel = startLevel;
        if (auto error = buildScene(context)) {
            std::fprintf(stderr, "%s\n", error->c_str());
            std::abort();
        }
        gm = backend->world().find("GameManager")->getComponent<GameManager>();
        backend->world().frame(kFrame);
    }

    World& world() { return backend->world(); }

    // A building of template `kind` on the map at `at`, as a drop from the toolbar makes it.
    BuildingBase* place(const char* kind, Vec3 at) {
        BuildingBase* b = gm->SpawnItem<BuildingBase>(kind, gm->buildingHolder);
        b->node().setLocalPosition(at);
        gm->buildingGames.push_back(b);
        b->OnAdd(gm, StageBuilding::gameplay, nullptr, b->outputID(), 0, false);
        return b;
    }

    std::unique_ptr<HeadlessBackend> backend;
    GameManager* gm = nullptr;
};

} // namespace glyph::test
