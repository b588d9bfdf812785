/*
 * Builds a world together with the services it runs on, then drives it frame by frame without a
 * window. The constructor opens the store, wires the services into the world and registers the
 * parts of the dump. After that the caller feeds fingers, calls step() for each frame and takes a
 * dump when it wants one. A quit asked of the device is only noted as a flag, which step() acts on
 * once the frame is over.
 */
#include "platform/headless/HeadlessBackend.h"

#include "platform/headless/WorldDump.h"

#include "platform/anim/ClipLibrary.h"
#include "platform/services/DataFolderLock.h"
#include "platform/services/FileTextResources.h"
#include "platform/services/HeadlessDevice.h"
#include "platform/services/HeadlessEffectsOutput.h"
#include "platform/services/HeadlessMusicOutput.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/PictureService.h"
#include "platform/services/Services.h"
#include "platform/services/SoundJournal.h"
#include "platform/services/SqliteStore.h"
#include "platform/services/StoredNotificationService.h"
#include "platform/services/WholeFile.h"

#include <filesystem>
#include <system_error>

namespace glyph {

// The world is made before the services because several of them take its clock, its log or its
// dispatcher when constructed.
HeadlessBackend::HeadlessBackend(HeadlessConfig config)
    : config_(std::move(config)), world_(std::make_unique<World>()) {
    world_->time().targetFrameRate = kFramesPerSecond;
    setUpServices();
    registerContributors();
}

// Defined here, where the service types are complete; the header only forward-declares many of
// them, and unique_ptr needs the full type to delete its object.
HeadlessBackend::~HeadlessBackend() = default;

// The backend keeps ownership and the world sees a bare pointer. Passing null takes the service
// away again.
void HeadlessBackend::setPictures(std::unique_ptr<PictureService> pictures) {
    pictures_ = std::move(pictures);
    world_->services().pictures = pictures_.get();
}

// Without a data folder no lock object exists, and the answer is empty.
std::string HeadlessBackend::dataFolderRefusal() const {
    return lock_ ? lock_->refusal(config_.dataDir) : std::string();
}

// The order matters: the lock is tried before the store is opened, the journal exists before the
// two audio outputs that share it, and the store before the notifications that keep a reference to
// it.
void HeadlessBackend::setUpServices() {
    World& world = *world_;
    // SQLite's name for a database held in memory, which leaves no file behind.
    std::string storePath = ":memory:";
    if (!config_.dataDir.empty()) {
        // A directory that cannot be made shows up as the store's own error line.
        std::error_code ec;
        std::filesystem::create_directories(config_.dataDir, ec);
        storePath = (std::filesystem::path(config_.dataDir) / kStoreFileName).string();
        // A second copy on the folder, or one that cannot lock it, leaves its files alone;
        // the run is refused.
        lock_ = std::make_unique<DataFolderLock>(config_.dataDir);
        // The lock object is kept even when it is not held, since dataFolderRefusal() asks it for
        // the reason.
        if (!lock_->held()) {
            storePath = ":memory:";
        }
    }
    store_ = SqliteStore::open(storePath, world.log());
    text_ = std::make_unique<FileTextResources>(config_.assetsDir);
    journal_ = std::make_unique<SoundJournal>();
    effects_ = std::make_unique<HeadlessEffectsOutput>(world.time(), *journal_);
    music_ = std::make_unique<HeadlessMusicOutput>(world.time(), *journal_);
    device_ = std::make_unique<HeadlessDevice>(world.time());
    device_->setScreenSize(config_.width, config_.height);
    // Tests whether a seed was given, not its value, so a seed of 0 is used like any other.
    if (config_.seed) {
        device_->seedRandom(*config_.seed);
    }
    // The request can come in the middle of a frame, so it only raises a flag here; step() passes
    // it on to the world afterwards.
    device_->setQuitHandler([this] { quitAsked_ = true; });
    clips_ = std::make_unique<ClipLibrary>();
    // The window's files with a --data-dir; the start-up check completes at the next frame
    // so a scripted run is the same every time.
    LocalAnalytics::Config analytics;
    // A refused lock gives an empty folder name, the same as running without a data folder, so
    // analytics is not pointed at a folder another copy may be using.
    analytics.dataDir = lock_ && !lock_->held() ? std::string() : config_.dataDir;
    analytics.failStartup = config_.analyticsFail;
    analytics.completion = LocalAnalytics::Completion::NextFrame;
    analytics_ = std::make_unique<LocalAnalytics>(std::move(analytics), world.time(), world.log(),
                                                  world.sharedDispatcher());
    notifications_ = std::make_unique<StoredNotificationService>(*store_, world.log());
    ads_ = std::make_unique<HouseAds>(world, config_.ads);

    // The world gets bare pointers while the backend stays the owner. The pictures pointer is not
    // filled here but by setPictures().
    Services& s = world.services();
    s.store = store_.get();
    s.text = text_.get();
    s.effects = effects_.get();
    s.music = music_.get();
    s.device = device_.get();
    s.clips = clips_.get();
    s.analytics = analytics_.get();
    s.notifications = notifications_.get();
    s.ads = ads_.get();
}

// Each part reads its service when the dump is taken, not now, so it shows the state of that
// moment. Capturing this is sound because the backend cannot be copied and owns the hooks.
void HeadlessBackend::registerContributors() {
    hooks_.dump.add("sounds", [this](nlohmann::json& out) { out = journal_->toJson(); });
    hooks_.dump.add("soundsDropped", [this](nlohmann::json& out) { out = journal_->dropped(); });
    hooks_.dump.add("music", [this](nlohmann::json& out) {
        out = {{"clip", music_->clip()},
               {"playing", music_->isPlaying()},
               {"volume", music_->volume()}};
    });
    hooks_.dump.add("vibrations", [this](nlohmann::json& out) {
        // Set before the loop so that a run without vibrations still writes an empty list.
        out = nlohmann::json::array();
        for (const HeadlessDevice::Pulse& p : device_->vibrations()) {
            out.push_back({{"t", p.t}, {"ms", p.milliseconds}, {"strength", p.strength}});
        }
    });
    hooks_.dump.add("store", [this](nlohmann::json& out) {
        // Set before the loop so that an empty store still writes an empty object.
        out = nlohmann::json::object();
        for (const std::string& key : store_->keys()) {
            out[key] = store_->getString(key);
        }
    });
}

void HeadlessBackend::step() {
    world_->frame(kFrameTime);
    ++frames_;
    // The flag is never lowered, so the world's own quit flag is what keeps quit() from being
    // called again on later steps.
    if (quitAsked_ && !world_->quitRequested()) {
        world_->quit();
    }
}

void HeadlessBackend::fingerDown(int finger, Vec2 position) {
    // The range check guards only the array of last positions; a finger outside it is still handed
    // to the input.
    if (finger >= 0 && finger < Input::kMaxTouches) {
        fingers_[static_cast<std::size_t>(finger)] = position;
    }
    world_->input().fingerDown(finger, position);
}

void HeadlessBackend::fingerMove(int finger, Vec2 position) {
    if (finger >= 0 && finger < Input::kMaxTouches) {
        fingers_[static_cast<std::size_t>(finger)] = position;
    }
    world_->input().fingerMove(finger, position);
}

// Lifts the finger where it was last put down or moved to: down at (10, 20), moved to (30, 40), it
// goes up at (30, 40). A finger out of range, or one not seen before, goes up at (0, 0).
void HeadlessBackend::fingerUp(int finger) {
    Vec2 at;
    if (finger >= 0 && finger < Input::kMaxTouches) {
        at = fingers_[static_cast<std::size_t>(finger)];
    }
    world_->input().fingerUp(finger, at);
}

nlohmann::json HeadlessBackend::dump() {
    return dumpWorld(*world_, hooks_.dump);
}

bool HeadlessBackend::writeDump(const std::string& path) {
    // Names and log lines are not checked for UTF-8: replace bad bytes, never fail.
    std::string text = dump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    std::string why;
    if (writeWholeFile(path, text, why)) {
        return true;
    }
    // Logged after the dump was taken, so this line can show up only in a later one.
    world_->log().error("dump: cannot write " + path + ": " + why);
    return false;
}

} // namespace glyph
