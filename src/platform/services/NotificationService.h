#pragma once

#include "platform/services/LocalDateTime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace glyph {

enum class NotificationImportance { None, Min, Low, Default, High };
enum class LockScreenVisibility { Secret, Private, Public };

// A channel the device groups notifications under.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    bool hasVibrationPattern = false;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

// A notification to be shown at a local date and time.
struct OutgoingNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    LocalDateTime fireTime;
    std::string data;
};

// What the device tells about a notification: the one that opened the app, or one that
// arrived while the app runs.
struct NotificationReport {
    std::int32_t id = 0;
    std::string channel;
    std::string data;
};

// The device's local notifications. Results are not reported: a call that fails goes
// unnoticed by the caller.
class NotificationService {
public:
    using ReceivedHandler = std::function<void(const NotificationReport&)>;

    virtual ~NotificationService() = default;

    virtual void registerChannel(const NotificationChannel& channel) = 0;
    // The notification whose tap opened the app, if it was opened that way.
    virtual std::optional<NotificationReport> openingIntent() const = 0;
    // Reports of notifications arriving while the app runs go to `handler` on the main
    // thread; an empty handler unsubscribes.
    virtual void setReceivedHandler(ReceivedHandler handler) = 0;
    // Schedules `notification` under `id` on channel `channel`.
    virtual void send(const OutgoingNotification& notification, std::int32_t id,
                      std::string_view channel) = 0;
    // Removes a displayed notification from the tray.
    virtual void cancelDisplayed(std::int32_t id) = 0;
    // Cancels a scheduled notification that has not fired.
    virtual void cancelScheduled(std::int32_t id) = 0;
    // Cancels every scheduled notification; displayed ones stay.
    virtual void cancelAllScheduled() = 0;
    // Between the two the device may keep sends and cancellations back and make them at
    // endBatch() as one change. Batches nest; the outermost end makes the change.
    virtual void beginBatch() {}
    virtual void endBatch() {}
};

} // namespace glyph
