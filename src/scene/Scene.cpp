#include "scene/Scene.h"

#include "flow/GameManager.h"
#include "flow/GameSound.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessHooks.h"
#include "platform/services/MusicOutput.h"
#include "platform/services/Services.h"
#include "platform/services/TextResources.h"
#include "platform/ui/Canvas.h"
#include "player/AudioManager.h"
#include "player/UserModel.h"
#include "scene/BuildingTemplates.h"
#include "scene/LevelScreen.h"
#include "scene/MapDump.h"
#include "scene/MapScene.h"
#include "scene/PlayerDump.h"
#include "screens/UIDump.h"
#include "screens/UIManager.h"

#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace glyph {

namespace {

// The tracks the build synthesises into assets/Music.
constexpr std::string_view kMusicTracks[] = {"Mill Morning", "Quiet Letters"};

// Effects by name and the shuffled music, which starts on the first frame.
AudioManager* addAudioManager(World& world) {
    auto* audio = world.createNode("AudioManager")->addComponent<AudioManager>();
    audio->sounds.assign(kGameSoundNames.begin(), kGameSoundNames.end());
    audio->bgm.assign(std::begin(kMusicTracks), std::end(kMusicTracks));
    if (audio->BGAudioSource) {
        audio->BGAudioSource->setVolume(0); // the first track fades in
    }
    return audio;
}

} // namespace

std::optional<std::string> buildScene(SceneContext& context) {
    World& world = context.world;
    Services& services = world.services();
    if (services.clips && services.text) {
        services.clips->loadResource(*services.text, "Anim/clips", world.log());
    }
    // The record is loaded before anything reads it at its first frame.
    auto* userModel = world.createNode("UserModel")->addComponent<UserModel>();
    ExpectGameSounds(world);
    AudioManager* audio = addAudioManager(world);
    audio->setSettings(userModel); // the sound switches are the record's
    if (context.headless) {
        registerPlayerHooks(*context.headless);
    }

    // The screen manager first, so its Instance is there before anything asks for it.
    auto* ui = world.createNode("UIManager")->addComponent<UIManager>();
    // The record is saved when the game is quit through the screen manager, and the very
    // first play is the record's.
    ui->OnAppQuit.add(userModel, [](void* model) { static_cast<UserModel*>(model)->SaveData(); });
    ui->isFirstPlay = [userModel] { return userModel->userData.isFirstPlay; };
    if (context.headless) {
        context.headless->dump.add("ui", [ui](nlohmann::json& out) { out = uiDump(*ui); });
    }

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
    const LevelScreen screen = buildLevelScreen(*gm, *canvas);
    // The level lifecycle's operations: a control without one does nothing when pressed.
    LevelControls controls;
    wireLevelControls(screen, std::move(controls));
    gm->isPlaying = true; // the map takes input at once
    if (context.headless) {
        registerMapHooks(*context.headless, *gm);
    }
    return std::nullopt;
}

} // namespace glyph
