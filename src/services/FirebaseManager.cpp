/*
 * Sends analytics events and fetches one remote value, the base map scale, through an
 * AnalyticsPlatform. onStart begins a dependency check whose result is posted to the main thread,
 * where onDependencies either sends the events held in waiting_ and starts the remote config
 * chain, or drops them for good. The chain runs defaults, settings, fetch, activation and reading,
 * each step posted when the one before completes. Callbacks hold state_ weakly and reach the
 * manager through its owner pointer, which is nulled when the manager goes.
 */
#include "services/FirebaseManager.h"

#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "player/UserModel.h"
#include "rules/GameplayConfig.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace glyph {

FirebaseManager::~FirebaseManager() {
    state_->owner = nullptr;
}

void FirebaseManager::onCreate() {
    if (!claimInstance()) {
        return;
    }
    // Set only for the instance that won the claim; posted steps reach the manager through this
    // pointer.
    state_->owner = this;
    dispatcher_ = world().sharedDispatcher();
    if (!platform) {
        platform = world().services().analytics;
    }
}

void FirebaseManager::onStart() {
    if (!isDuplicate()) {
        CheckAndFixDependenciesFirebase();
    }
}

void FirebaseManager::onDestroy() {
    releaseInstance();
    // From here on, steps still queued in the dispatcher find no owner and do nothing, even if the
    // object itself is deleted later.
    state_->owner = nullptr;
}

void FirebaseManager::CheckAndFixDependenciesFirebase() {
    if (!platform) {
        return;
    }
    // Runs on whatever thread completes the check. Only the atomics are written there; the
    // engine's log and the rest of the chain belong to the main thread.
    std::weak_ptr<State> weak = state_;
    AnalyticsPlatform* p = platform;
    // The dispatcher is captured by value, so the callback can post without touching the manager,
    // which may be gone by then.
    platform->checkAndFixDependencies([weak, p, dispatcher = dispatcher_](DependencyStatus status) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state) {
            return;
        }
        if (status.available()) {
            // app is stored before ready, both with release order, so a thread that acquires ready
            // as true also sees app.
            state->app.store(p->defaultApp(), std::memory_order_release);
            state->ready.store(true, std::memory_order_release);
        }
        dispatcher->post([weak, status = std::move(status)] {
            if (const std::shared_ptr<State> s = weak.lock(); s && s->owner) {
                s->owner->onDependencies(status);
            }
        });
    });
}

void FirebaseManager::onDependencies(const DependencyStatus& status) {
    if (status.available()) {
        world().log().info("vexo Firebase : CheckAndFixDependenciesAsync DONE");
        // Sends what waited now, even if no further LogEvent call comes to do it.
        sendWaiting();
        GetRemoteConfig();
    } else {
        world().log().error("vexo Firebase : Could not resolve all Firebase dependencies: " +
                            status.name);
        // From now on LogEvent drops events instead of adding to a queue that would not be sent.
        unavailable_ = true;
        waiting_.clear();
    }
}

void FirebaseManager::sendWaiting() {
    if (waiting_.empty() || !platform) {
        return;
    }
    for (const Waiting& event : waiting_) {
        platform->logEvent(event.name, event.params);
    }
    waiting_.clear();
}

void FirebaseManager::LogEvent(std::string_view eventName,
                               std::span<const std::string_view> eventMess) {
    if (unavailable_ || !platform) {
        return;
    }
    std::vector<AnalyticsParameter> params;
    params.reserve(eventMess.size() / 2);
    // Names and values alternate, and an odd last entry is left out: five strings give two
    // parameters.
    for (std::size_t i = 0; i + 1 < eventMess.size(); i += 2) {
        params.push_back({std::string(eventMess[i]), std::string(eventMess[i + 1])});
    }
    if (!isFirebaseReady()) {
        waiting_.push_back({std::string(eventName), std::move(params)});
        return;
    }
    // The flag is set on the check's thread before its report reaches this one: what
    // waited goes first, so the order is the order logged.
    sendWaiting();
    platform->logEvent(eventName, params);
}

AnalyticsPlatform::Done FirebaseManager::onMainThread(Step step) {
    std::weak_ptr<State> weak = state_;
    // The returned callback uses only its captured values and posts; the step itself runs later on
    // the main thread, if the owner is still there.
    return [weak, step, dispatcher = dispatcher_] {
        dispatcher->post([weak, step] {
            if (const std::shared_ptr<State> s = weak.lock(); s && s->owner) {
                (s->owner->*step)();
            }
        });
    };
}

void FirebaseManager::GetRemoteConfig() {
    if (!isFirebaseReady() || !platform) {
        return;
    }
    // Each step follows the last whatever its outcome: a failed call leaves the last
    // activated value, or the default.
    world().log().info("vexo Firebase RemoteConfig: SetDefaultsAsync : ");
    platform->setDefaults({{kMapBaseScaleKey, kMapBaseScaleDefault}},
                          onMainThread(&FirebaseManager::setConfigSettings));
}

void FirebaseManager::setConfigSettings() {
    world().log().info("vexo Firebase RemoteConfig: SetConfigSettingsAsync : ");
    RemoteConfigSettings settings;
    settings.fetchTimeoutMs = 0; // the service's own meaning of zero
    settings.minimumFetchIntervalMs = kMinimumFetchIntervalMs;
    platform->setConfigSettings(settings, onMainThread(&FirebaseManager::fetch));
}

void FirebaseManager::fetch() {
    world().log().info("vexo Firebase RemoteConfig: FetchAsync : ");
    platform->fetch(kCacheExpiry, onMainThread(&FirebaseManager::activate));
}

void FirebaseManager::activate() {
    world().log().info("vexo Firebase RemoteConfig: ActivateAsync : ");
    AnalyticsPlatform::Done next = onMainThread(&FirebaseManager::readMapBaseScale);
    // The lambda drops the flag to fit the argument-free step callback, so the read follows either
    // way.
    platform->activate([next = std::move(next)](bool /*activated*/) { next(); });
}

void FirebaseManager::readMapBaseScale() {
    const std::optional<std::int64_t> value = platform->getLong(kMapBaseScaleKey);
    if (!value) {
        return; // not a whole number: the record keeps its scale
    }
    // The remote value is in hundredths: 85 becomes 0.85, which is then held between ZoomClamp.x
    // and ZoomClamp.y.
    float scale = static_cast<float>(*value) / 100.0f;
    if (scale < GameplayConfig::ZoomClamp.x) {
        scale = GameplayConfig::ZoomClamp.x;
    } else if (scale > GameplayConfig::ZoomClamp.y) {
        scale = GameplayConfig::ZoomClamp.y;
    }
    // Without a user model the scale is only logged, not stored.
    if (UserModel* model = UserModel::instanceIn(world())) {
        model->userData.BaseMapScale = scale;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(scale));
    world().log().info(std::string("VAZIvor RemoteConfig: map_base_scale - ") + text);
}

} // namespace glyph
