#pragma once

#include "platform/core/Component.h"
#include "platform/services/AnalyticsPlatform.h"

#include <atomic>
#include <memory>
#include <span>
#include <string_view>

namespace glyph {

class MainThreadDispatcher;
struct DependencyStatus;

// Connects the game to the analytics platform: level events once the platform says it is
// ready (dropped before), and the remote base map scale, read once per start. One per scene.
class FirebaseManager : public Component {
public:
    static constexpr const char* kMapBaseScaleKey = "map_base_scale";
    static constexpr std::int64_t kMapBaseScaleDefault = 100; // a percentage
    static constexpr std::uint64_t kMinimumFetchIntervalMs = 10000;
    static constexpr std::chrono::hours kCacheExpiry{12};

    // The live instance; null while there is none.
    static FirebaseManager* Instance;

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

    void onDependencies(const DependencyStatus& status);
    // A continuation that runs `step` on the main thread, if the manager is still there.
    AnalyticsPlatform::Done onMainThread(Step step);
    void setConfigSettings();
    void fetch();
    void activate();
    void readMapBaseScale();

    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::shared_ptr<MainThreadDispatcher> dispatcher_;
    bool duplicate_ = false;
};

} // namespace glyph
