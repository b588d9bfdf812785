#pragma once

#include "platform/core/NewestList.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// What the platform's start-up check reported: 0 is available, anything else a failure
// with a name.
struct DependencyStatus {
    int code = 0;
    std::string name;
    bool available() const { return code == 0; }
};

struct AnalyticsParameter {
    std::string name;
    std::string value;
};

// One event as a platform that keeps a record of them saw it.
struct AnalyticsEvent {
    double t = 0; // real seconds since the run began
    std::string name;
    std::vector<AnalyticsParameter> params;
};

struct RemoteConfigSettings {
    std::uint64_t fetchTimeoutMs = 0;
    std::uint64_t minimumFetchIntervalMs = 0;
};

// An analytics platform with a remote-configuration service. The asynchronous calls
// report on whatever thread the platform completes them on; callers that need the main
// thread dispatch there themselves. Everything else is called on the main thread.
class AnalyticsPlatform {
public:
    using AppHandle = std::uintptr_t; // opaque; 0 is none
    using Done = std::function<void()>;

    virtual ~AnalyticsPlatform() = default;

    // Start-up: `done` runs once with the status, possibly on another thread.
    virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    // The platform's default app; safe from any thread.
    virtual AppHandle defaultApp() const = 0;

    // Fire and forget.
    virtual void logEvent(std::string_view name, std::span<const AnalyticsParameter> params) = 0;

    // The remote-configuration service.
    virtual void setDefaults(std::map<std::string, std::int64_t> defaults, Done done) = 0;
    virtual void setConfigSettings(RemoteConfigSettings settings, Done done) = 0;
    virtual void fetch(std::chrono::seconds cacheExpiry, Done done) = 0;
    virtual void activate(std::function<void(bool activated)> done) = 0;
    // The activated value of `key`, else its default, else 0; nothing when the value does
    // not read as a whole number.
    virtual std::optional<std::int64_t> getLong(std::string_view key) const = 0;

    // The newest events this platform logged, with a count of the older ones let go, when
    // it keeps them (the headless dump).
    virtual const NewestList<AnalyticsEvent>* recordedEvents() const { return nullptr; }
};

} // namespace glyph
