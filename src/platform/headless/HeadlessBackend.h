#pragma once

#include "platform/core/Vec.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessHooks.h"
#include "platform/services/HouseAds.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace glyph {

class ClipLibrary;
class DataFolderLock;
class FileTextResources;
class HeadlessDevice;
class HeadlessEffectsOutput;
class HeadlessMusicOutput;
class LocalAnalytics;
class PictureService;
class SoundJournal;
class SqliteStore;
class StoredNotificationService;

struct HeadlessConfig {
    std::string dataDir;               // where the store file lives; empty: a store in memory
    std::string assetsDir;             // root of the text resources
    std::optional<std::uint64_t> seed; // none: the random source's default seed
    int width = 1080;                  // screen pixels
    int height = 1920;
    bool analyticsFail = false; // the analytics start-up check reports a failure
    AdFill ads = AdFill::Fill;  // what every load of the house ads does
};

// Runs a world without a window: a virtual clock at exactly 60 frames per second, input
// pushed by a script, headless services (store, text resources, recording audio outputs,
// a device with a seeded random source) and a JSON dump of the state.
class HeadlessBackend {
public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr double kFrameTime = 1.0 / kFramesPerSecond;
    static constexpr const char* kStoreFileName = "glyphmill.db";

    explicit HeadlessBackend(HeadlessConfig config);
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;
    ~HeadlessBackend();

    World& world() { return *world_; }
    const World& world() const { return *world_; }
    HeadlessHooks& hooks() { return hooks_; }
    const HeadlessConfig& config() const { return config_; }
    Vec2 screenSize() const {
        return {static_cast<float>(config_.width), static_cast<float>(config_.height)};
    }

    // The services plugged into the world.
    SqliteStore& store() { return *store_; }
    FileTextResources& text() { return *text_; }
    SoundJournal& sounds() { return *journal_; }
    HeadlessEffectsOutput& effects() { return *effects_; }
    HeadlessMusicOutput& music() { return *music_; }
    HeadlessDevice& device() { return *device_; }
    StoredNotificationService& notifications() { return *notifications_; }
    ClipLibrary& clips() { return *clips_; }
    LocalAnalytics& analytics() { return *analytics_; }
    HouseAds& ads() { return *ads_; }
    // The one line the run stops with when the --data-dir's lock is not held (another copy
    // holds it, or no lock can be taken there): its store file was not opened. Empty while
    // the run holds the folder, and without a --data-dir.
    std::string dataFolderRefusal() const;
    // Plugs in the pictures service (the program's draws with SDL off the screen); none
    // until then.
    void setPictures(std::unique_ptr<PictureService> pictures);

    // One frame of exactly 1/60 s. A quit the device was asked for during the frame is
    // carried out after it (World::quit), which ends a scripted run.
    void step();
    std::uint64_t frames() const { return frames_; }
    // The virtual clock: frames run so far × 1/60 s, without rounding drift.
    double clock() const { return static_cast<double>(frames_) / kFramesPerSecond; }

    // Fingers, remembering where each one last was so a lift needs no position.
    void fingerDown(int finger, Vec2 position);
    void fingerMove(int finger, Vec2 position);
    void fingerUp(int finger);

    // The whole state as one JSON object: "time", "frame", "paused", "log", "nodes" and
    // one key per registered contributor.
    nlohmann::json dump();
    // Writes the dump; on failure logs one error line `dump: cannot write PATH: why` (the
    // system's reason) and returns false.
    bool writeDump(const std::string& path);

private:
    void setUpServices();
    void registerContributors();

    HeadlessConfig config_;
    std::array<Vec2, Input::kMaxTouches> fingers_{};
    std::uint64_t frames_ = 0;
    bool quitAsked_ = false;
    std::unique_ptr<DataFolderLock> lock_; // outlives the store's last save
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<FileTextResources> text_;
    std::unique_ptr<SoundJournal> journal_;
    std::unique_ptr<HeadlessEffectsOutput> effects_;
    std::unique_ptr<HeadlessMusicOutput> music_;
    std::unique_ptr<HeadlessDevice> device_;
    std::unique_ptr<ClipLibrary> clips_;
    std::unique_ptr<LocalAnalytics> analytics_;
    std::unique_ptr<StoredNotificationService> notifications_;
    std::unique_ptr<HouseAds> ads_;
    std::unique_ptr<PictureService> pictures_;
    // After the services: the world goes before them, while its components can still use
    // them.
    std::unique_ptr<World> world_;
    // Last: hooks may hold on to the world (a screenshot renderer logs to it).
    HeadlessHooks hooks_;
};

} // namespace glyph
