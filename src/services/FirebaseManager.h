#pragma once

#include "platform/core/Component.h"
#include "platform/core/NewestList.h"
#include "platform/core/SingleInstance.h"
#include "platform/services/AnalyticsPlatform.h"

#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class MainThreadDispatcher;
struct DependencyStatus;

// Connects the game to the analytics platform: level events (those logged before the
// platform says it is ready are kept and sent, in order, once it is; dropped when it never
// will be), and the remote base map scale, read once per start. One per scene.
class FirebaseManager : public Component, public SingleInstance<FirebaseManager> {
public:
    static constexpr const char* kMapBaseScaleKey = "map_base_scale";
    static constexpr std::int64_t kMapBaseScaleDefault = 100; // a percentage
    static constexpr std::uint64_t kMinimumFetchIntervalMs = 10000;
    static constexpr std::chrono::hours kCacheExpiry{12};
    // Events kept while the platform is not ready yet; a start-up check that never ends
    // must not let them pile up. The first level's start is the one that matters.
    static constexpr std::size_t kKeptBeforeReady = 64;

    ~FirebaseManager() override;

    // The platform; when left null, the world's own is taken at creation.
    AnalyticsPlatform* platform = nullptr;

    // Set from the start-up check's thread, read on the main thread.
    bool isFirebaseReady() const { return state_->ready.load(std::memory_order_acquire); }
    AnalyticsPlatform::AppHandle firebaseApp() const {
        return state_->app.load(std::memory_order_acquire);
    }

    // `eventMess` is read in pairs, name then value; an odd last element is ignored.
    void LogEvent(std::string_view eventName, std::span<const std::string_view> eventMess);
    // Events waiting for the platform to be ready, and those let go to stay within
    // kKeptBeforeReady.
    std::size_t eventsWaiting() const { return waiting_.size(); }
    std::uint64_t eventsLostWaiting() const { return waiting_.dropped(); }
    void GetRemoteConfig();
    void CheckAndFixDependenciesFirebase();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    // What the platform's continuations reach: it outlives the manager while they hold it,
    // and `owner` (main thread only) tells them whether there is still a manager.
    struct State {
        std::atomic<bool> ready{false};
        std::atomic<AnalyticsPlatform::AppHandle> app{0};
        FirebaseManager* owner = nullptr;
    };
    using Step = void (FirebaseManager::*)();
    struct Waiting {
        std::string name;
        std::vector<AnalyticsParameter> params;
    };

    void onDependencies(const DependencyStatus& status);
    // Sends the events kept from before ready, oldest first (main thread, once ready).
    void sendWaiting();
    // A continuation that runs `step` on the main thread, if the manager is still there.
    AnalyticsPlatform::Done onMainThread(Step step);
    void setConfigSettings();
    void fetch();
    void activate();
    void readMapBaseScale();

    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::shared_ptr<MainThreadDispatcher> dispatcher_;
    NewestList<Waiting> waiting_{kKeptBeforeReady}; // main thread only
    bool unavailable_ = false; // the check failed: nothing is ever sent (main thread)
};

} // namespace glyph
