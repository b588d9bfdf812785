/*
 * Lists the stored notification service's schedule as JSON, together with the channel and session
 * flag, which are static and so are reported even without a service.
 */
#include "scene/NotificationDump.h"

#include "platform/services/StoredNotificationService.h"
#include "services/LocalNotification.h"
#include "services/LocalPushManager.h"

namespace glyph {

// A null `service` is allowed and gives an empty "scheduled" and a "cancelledAll" of 0, so readers
// find the same four keys either way.
nlohmann::json notificationsDump(const StoredNotificationService* service) {
    nlohmann::json scheduled = nlohmann::json::array();
    if (service) {
        for (const StoredNotificationService::Scheduled& s : service->scheduled()) {
            scheduled.push_back({{"id", s.id},
                                 {"title", s.notification.title},
                                 {"text", s.notification.text},
                                 {"fireTime", s.notification.fireTime.toString()}});
        }
    }
    return {{"channel", LocalNotification::currentChannel},
            {"scheduled", std::move(scheduled)},
            {"cancelledAll", service ? service->cancelledAll() : 0},
            {"sessionFlag", LocalPushManager::NotifyInThisSession}};
}

} // namespace glyph
