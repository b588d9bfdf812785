/*
 * Passes the game's notification calls on to a device service and hands the device's reports to
 * the game's listeners. All state is static, so it outlasts any one manager; Bind resets it and
 * has to run before the rest, since device calls are skipped while no service is set. Init then
 * stores and registers the channel and reports the notification that opened the app, and a return
 * to the foreground repeats this from the cached strings.
 */
#include "services/LocalNotification.h"

#include "platform/core/Log.h"
#include "platform/services/NotificationService.h"
#include "services/LocalPushManager.h"

#include <cstdio>

namespace glyph {

LocalNotification::Event LocalNotification::OnNotificationOpened;
LocalNotification::Event LocalNotification::OnNotificationReceived;
std::string LocalNotification::currentChannel;
std::string LocalNotification::cacheId;
std::string LocalNotification::cacheName;
std::string LocalNotification::cacheDes;
bool LocalNotification::GrantedPermission = false;
NotificationService* LocalNotification::service_ = nullptr;
Log* LocalNotification::log_ = nullptr;

// Searches from the back and erases one match per call, so a pair added twice needs two removals.
// An unknown pair changes nothing.
void LocalNotification::Event::remove(void* object, Thunk thunk) {
    for (std::size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i].object == object && entries_[i].thunk == thunk) {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void LocalNotification::Event::raise(const Notification& notification) {
    // A copy: a listener may remove itself or others.
    const std::vector<Entry> now = entries_;
    // Each copied entry is looked up again in the live list before its call: if the first listener
    // removes the second, the second is skipped. Listeners added meanwhile wait for the next
    // raise.
    for (const Entry& e : now) {
        bool still = false;
        for (const Entry& live : entries_) {
            still = still || (live.object == e.object && live.thunk == e.thunk);
        }
        if (still) {
            e.thunk(e.object, notification);
        }
    }
}

void LocalNotification::Bind(NotificationService* service, Log* log) {
    service_ = service; // the old one may be gone already: it is not touched

    log_ = log;
    // Earlier subscriptions are lost here, so listeners have to be added after Bind.
    OnNotificationOpened.clear();
    OnNotificationReceived.clear();
    currentChannel.clear();
    cacheId.clear();
    cacheName.clear();
    cacheDes.clear();
    GrantedPermission = false;
}

void LocalNotification::info(const std::string& line) {
    if (log_) {
        log_->info(line);
    }
}

void LocalNotification::Init(const std::string& id, const std::string& name,
                             const std::string& description) {
    // Outgoing notifications use this channel; the three cached strings serve to register it again
    // later.
    currentChannel = id;
    cacheId = id;
    cacheName = name;
    cacheDes = description;
    NotifyLastNotification(cacheId, cacheName, cacheDes);
}

void LocalNotification::NotifyLastNotification(const std::string& id, const std::string& name,
                                               const std::string& description) {
    if (!service_) {
        return;
    }
    NotificationChannel channel;
    channel.id = id;
    channel.name = name;
    channel.description = description;
    channel.importance = NotificationImportance::High;
    channel.lockScreenVisibility = LockScreenVisibility::Private;
    // Comes before the listener check, so the channel is registered even when nobody listens.
    service_->registerChannel(channel);
    const auto intent = service_->openingIntent();
    // A listener has to be added before Init to hear of the opening notification;
    // LocalPushManager::Init keeps that order.
    if (!intent || OnNotificationOpened.empty()) {
        return;
    }
    OnNotificationOpened.raise({intent->id, intent->channel, intent->data});
}

void LocalNotification::OnApplicationEnter() {
    // Without a manager nobody has initialised, as before the first Init.
    if (LocalPushManager::Instance && LocalPushManager::Instance->Inited) {
        NotifyLastNotification(cacheId, cacheName, cacheDes);
    }
}

Routine LocalNotification::RequestAuthorization() {
    // The flag stays false, so LocalPushManager::checkRequestPush does not go on to its Init from
    // here.
    GrantedPermission = false; // this platform does not ask
    co_return;
}

void LocalNotification::RegisterEvents() {
    if (service_) {
        service_->setReceivedHandler(
            [](const NotificationReport& report) { onNotificationReceived(report); });
    }
}

void LocalNotification::UnregisterEvents() {
    if (service_) {
        service_->setReceivedHandler({});
    }
}

void LocalNotification::onNotificationReceived(const NotificationReport& data) {
    if (!OnNotificationReceived.empty()) {
        OnNotificationReceived.raise({data.id, data.channel, data.data});
    }
}

std::string LocalNotification::GeneralDateTime(const LocalDateTime& t) {
    // Hours 0 and 12 both show as 12, and 20 becomes 8; the AM or PM suffix comes from the 24-hour
    // value, so 20:00:00 ends as "8:00:00 PM".
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", t.month, t.day, t.year, hour12,
                  t.minute, t.second, t.hour < 12 ? "AM" : "PM");
    return buf;
}

void LocalNotification::CreateNotification(std::int32_t id, const std::string& title,
                                           const std::string& content,
                                           const LocalDateTime& pushTime, const std::string& data) {
    // Logged before the service check, so the line appears even when nothing can be sent.
    info("Create notification: " + title + " message: " + content +
         " pushTime: " + GeneralDateTime(pushTime));
    if (!service_) {
        return;
    }
    OutgoingNotification n;
    n.title = title;
    n.text = content;
    n.smallIcon = "icon_small";
    n.largeIcon = "icon_big";
    n.fireTime = pushTime;
    n.data = data;
    // The channel is the one given to the last Init, and an empty string before that.
    service_->send(n, id, currentChannel);
}

void LocalNotification::CancelDisplayedNotification(std::int32_t identifier) {
    if (service_) {
        service_->cancelDisplayed(identifier);
    }
}

void LocalNotification::CancelNotification(std::int32_t identifier) {
    if (service_) {
        service_->cancelScheduled(identifier);
    }
}

void LocalNotification::CancelAllNotifications() {
    info("CancelAllNotifications");
    if (service_) {
        service_->cancelAllScheduled();
    }
}

} // namespace glyph
