#pragma once

#include "platform/services/AnalyticsPlatform.h"
#include "platform/services/BoundedJournal.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace glyph {

class Log;
class MainThreadDispatcher;
struct Time;

// The game's own analytics platform: nothing is ever sent anywhere. The newest events are
// kept for the dump and, with a data folder, every event is appended as one JSON object a
// line to analytics.jsonl there (within a bound, one older file beside it); remote values
// are read from remote-config.json there, a flat object of keys and values, when it exists.
class LocalAnalytics final : public AnalyticsPlatform {
public:
    static constexpr const char* kEventsFileName = "analytics.jsonl";
    // Where analytics.jsonl goes when it is full; the one before is let go.
    static constexpr const char* kOldEventsFileName = "analytics.old.jsonl";
    // About a thousand events a file: two hours of the busiest play measured (35 KB an
    // hour), hundreds of ordinary levels. With the old file the notes never take more than
    // 128 KiB of the disk, next to nothing beside the store they must not starve.
    static constexpr std::size_t kMaxEventsFileBytes = 64 * 1024;
    // Events kept for the dump: the same thousand or so, some 150 KiB of memory.
    static constexpr std::size_t kKeptEvents = 1024;
    static constexpr const char* kRemoteConfigFileName = "remote-config.json";
    // A larger remote-config.json is refused unread (one error line).
    static constexpr std::size_t kMaxRemoteConfigBytes = 1024 * 1024;
    static constexpr int kUnavailableCode = 5;
    static constexpr const char* kUnavailableName = "UnavailableOther";

    // How the start-up check completes: on a thread of its own (the window), or at the
    // start of the next frame through the dispatcher, so a scripted run is the same every
    // time.
    enum class Completion { WorkerThread, NextFrame };

    struct Config {
        std::string dataDir; // empty: nothing written or read
        bool failStartup = false;
        Completion completion = Completion::WorkerThread;
        std::size_t eventsFileBytes = kMaxEventsFileBytes;
    };

    LocalAnalytics(Config config, const Time& clock, Log& log,
                   std::shared_ptr<MainThreadDispatcher> dispatcher);
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;
    // Waits for the start-up check's thread: nothing of it runs once this is gone.
    ~LocalAnalytics() override;

    void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    AppHandle defaultApp() const override { return 1; }
    void logEvent(std::string_view name, std::span<const AnalyticsParameter> params) override;
    void setDefaults(std::map<std::string, std::int64_t> defaults, Done done) override;
    void setConfigSettings(RemoteConfigSettings settings, Done done) override;
    void fetch(std::chrono::seconds cacheExpiry, Done done) override;
    void activate(std::function<void(bool activated)> done) override;
    std::optional<std::int64_t> getLong(std::string_view key) const override;
    const NewestList<AnalyticsEvent>* recordedEvents() const override { return &events_; }

    RemoteConfigSettings settings() const { return settings_; }

    // A remote value: a whole number, or nothing for one that is not (1.5, "abc", 1e400).
    // A whole number beyond 64 bits saturates. Nothing at all with `error` set when the
    // text is no JSON object.
    using Values = std::map<std::string, std::optional<std::int64_t>, std::less<>>;
    static std::optional<Values> parseRemoteConfig(std::string_view text, std::string& error);

private:
    Config config_;
    const Time& clock_;
    Log& log_;
    std::shared_ptr<MainThreadDispatcher> dispatcher_;
    std::thread worker_;
    NewestList<AnalyticsEvent> events_{kKeptEvents};
    std::optional<BoundedJournal> journal_;
    bool writeFailed_ = false; // one error line per run, not one per event
    std::map<std::string, std::int64_t, std::less<>> defaults_;
    RemoteConfigSettings settings_;
    std::optional<Values> fetched_;
    Values active_;
};

} // namespace glyph
