#include "scene/Scene.h"

#include "flow/GameManager.h"
#include "flow/GameSound.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessHooks.h"
#include "platform/services/AnalyticsPlatform.h"
#include "platform/services/MusicOutput.h"
#include "platform/services/Services.h"
#include "platform/services/StoredNotificationService.h"
#include "platform/services/TextResources.h"
#include "platform/ui/Canvas.h"
#include "player/AudioManager.h"
#include "player/Texts.h"
#include "player/UserModel.h"
#include "scene/AdsScene.h"
#include "scene/BuildingTemplates.h"
#include "scene/CanvasLayout.h"
#include "scene/HomeScreen.h"
#include "scene/LetterBookScreen.h"
#include "scene/LevelDump.h"
#include "scene/LevelListScreen.h"
#include "scene/LevelScreen.h"
#include "scene/MapDump.h"
#include "scene/MapScene.h"
#include "scene/NotificationDump.h"
#include "scene/PlayerDump.h"
#include "scene/PopupScreen.h"
#include "scene/RecipeCardScene.h"
#include "scene/SettingsScreen.h"
#include "scene/TutorialScene.h"
#include "screens/CanvasCameraHelper.h"
#include "screens/HomeUI.h"
#include "screens/LetterBookUI.h"
#include "screens/PauseGameUI.h"
#include "screens/PopupUI.h"
#include "screens/RecipeTreeView.h"
#include "screens/UIDump.h"
#include "screens/UIManager.h"
#include "services/FirebaseManager.h"
#include "services/LocalPushManager.h"

#include <iterator>
#include <span>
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
    // The language before any screen is built, so each shows its texts in it from the start.
    world.createNode("Texts")->addComponent<Texts>()->start(context.language);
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

    // Reminders: scheduled when the app leaves the foreground, cancelled when it is back.
    world.createNode("LocalPushManager")->addComponent<LocalPushManager>();
    if (context.headless) {
        auto* stored = dynamic_cast<StoredNotificationService*>(services.notifications);
        context.headless->dump.add(
            "notifications", [stored](nlohmann::json& out) { out = notificationsDump(stored); });
    }

    // The manager's creation step reads the toolbar the scene hands it: it comes alive
    // once its parts are in place.
    Node* managerNode = world.createNode("GameManager");
    managerNode->setActive(false);
    auto* gm = managerNode->addComponent<GameManager>();
    gm->startLevel = context.startLevel;
    gm->fixedDate = context.date;
    gm->startDaily = context.startDaily;

    Node* canvas = world.createNode("Canvas");
    canvas->size = Canvas::kReferenceResolution;
    canvas->addComponent<Canvas>();
    // Every screen lays itself out again when the canvas goes over another screen.
    canvasLayout(*canvas);
    // Laid out on the reference screen, so every piece is placed the same whatever the
    // window; the canvas goes over the real screen once the scene is built.
    Canvas::updateAll(world, Canvas::kReferenceResolution);

    registerMapTemplates(world);
    buildMapScene(*gm, *canvas);
    const LevelScreen screen = buildLevelScreen(*gm, *canvas);
    LevelControls controls;
    controls.onSetting = [gm] { gm->OnSetting(); };
    controls.onShowLevel = [gm] { gm->OnShowLevel(); };
    controls.onToggle = [gm](bool isUp) { gm->OnBtnShowRound2Click(isUp); };
    controls.onUndo = [gm] { gm->Undo(); };
    controls.onRedo = [gm] { gm->Redo(); };
    controls.onRestart = [gm] { gm->OnRestart(); };
    controls.onPicture = [gm] { gm->picture().save(); };
    AdsManager* ads = buildAds(*ui, *canvas, context.headless);
    // The tutorial's hints, help button and help dialog, over the level.
    buildTutorialScene(*gm, *ui, *canvas);
    if (context.headless) {
        registerTutorialHooks(*context.headless, *gm);
    }
    // The letters' recipes (filled once the tables are loaded) and the hint's card over the
    // level and its help button.
    auto* recipes = world.createNode("Recipes")->addComponent<RecipeSource>();
    RecipeCard* recipeCard = buildRecipeCard(*gm, *canvas, *recipes, context.headless);
    // The ads: the hint's price, an interstitial between levels, the banner on the menus.
    wireAdControls(controls, *gm, *ads, *recipeCard);
    wireLevelControls(screen, std::move(controls));
    // The home screen and the level list over the level; their conveyors run on the map's pool.
    ui->homeUI = buildHomeScreen(*canvas, *gm);
    ui->levelUI = buildLevelListScreen(*gm, *canvas);
    static_cast<HomeUI*>(ui->homeUI)->bookUI =
        buildLetterBookScreen(*canvas, *recipes, context.headless);
    ui->gameManagerHost = gm;
    // Settings and the yes/no popup, over everything; the canvas follows the device's screen.
    canvas->addComponent<CanvasCameraHelper>();
    ui->pauseGameUI = buildSettingsScreen(*canvas);
    ui->popupUI = buildPopupScreen(*canvas);
    addHouseAdsLayer(*canvas);
    managerNode->setActive(true); // loads the rule tables, sets the toolbar up
    if (gm->configError()) {
        return gm->configError()->message();
    }
    // One picture per shipped letter; the loader has made sure every letter in the
    // tables is one of them.
    gm->CharIcon.reserve(static_cast<std::size_t>(gm->ruleTables().letterCount));
    for (int id = 0; id < gm->ruleTables().letterCount; ++id) {
        gm->CharIcon.push_back("Letters/letter_" + std::to_string(id));
    }
    recipes->build(gm->ruleTables(), gm->CharIcon);
    // Analytics: the level events go through the live manager, and go nowhere once it is gone.
    world.createNode("FirebaseManager")->addComponent<FirebaseManager>();
    gm->analyticsLog = [&world](std::string_view eventName,
                                std::span<const std::string_view> mess) {
        if (FirebaseManager* analytics = FirebaseManager::instanceIn(world)) {
            analytics->LogEvent(eventName, mess);
        }
    };
    if (context.headless) {
        context.headless->dump.add("analytics", [&world, userModel](nlohmann::json& out) {
            out = nlohmann::json::object();
            const FirebaseManager* analytics = FirebaseManager::instanceIn(world);
            out["ready"] = analytics && analytics->isFirebaseReady();
            nlohmann::json events = nlohmann::json::array();
            std::uint64_t dropped = 0;
            const AnalyticsPlatform* platform = world.services().analytics;
            if (const auto* recorded = platform ? platform->recordedEvents() : nullptr) {
                for (const AnalyticsEvent& e : *recorded) {
                    nlohmann::json params = nlohmann::json::object();
                    for (const AnalyticsParameter& p : e.params) {
                        params[p.name] = p.value;
                    }
                    events.push_back({{"t", e.t}, {"name", e.name}, {"params", std::move(params)}});
                }
                dropped = recorded->dropped();
            }
            out["events"] = std::move(events);
            out["eventsDropped"] = dropped;
            out["baseMapScale"] = userModel->userData.BaseMapScale;
        });
    }
    if (context.headless) {
        registerLevelHooks(*context.headless, *gm);
        registerMapHooks(*context.headless, *gm);
    }
    // Last of the layout's rules: the level's resting zoom is read from the places the
    // others have just given the controls and captions.
    canvasLayout(*canvas).add([gm](const LayoutArea&) { gm->ScreenLaidOut(); });
    Canvas::updateAll(world, context.screenSize);
    canvasLayout(*canvas).apply();
    return std::nullopt;
}

} // namespace glyph
