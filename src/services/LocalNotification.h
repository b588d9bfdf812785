#pragma once

#include "platform/routine/Routine.h"
#include "platform/services/LocalDateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glyph {

class Log;
class NotificationService;
struct NotificationReport;

// The game's side of the device's local notifications: its channel, sending and
// cancelling, and the device's reports turned into the game's own records.
class LocalNotification {
public:
    struct Notification {
        std::int32_t id = 0;
        std::string channel;
        std::string data;
    };

    // Listeners of one kind of report: an object and one of its operations taking the
    // record. A listener removed while the event runs is not called any more.
    class Event {
    public:
        using Thunk = void (*)(void* object, const Notification&);
        template <auto Method, class C> void add(C* object) { add(object, &call<C, Method>); }
        template <auto Method, class C> void remove(C* object) { remove(object, &call<C, Method>); }
        void add(void* object, Thunk thunk) { entries_.push_back({object, thunk}); }
        void remove(void* object, Thunk thunk);
        bool empty() const { return entries_.empty(); }
        void clear() { entries_.clear(); }
        void raise(const Notification& notification);

    private:
        struct Entry {
            void* object;
            Thunk thunk;
        };
        template <class C, auto Method> static void call(void* object, const Notification& n) {
            (static_cast<C*>(object)->*Method)(n);
        }
        std::vector<Entry> entries_;
    };

    static constexpr const char* IOS_NOTIFICATION_ID_FORMAT = "notification_{0}";

    static Event OnNotificationOpened;
    static Event OnNotificationReceived;
    static std::string currentChannel;
    static std::string cacheId;
    static std::string cacheName;
    static std::string cacheDes;
    static bool GrantedPermission;

    // Plugs in the device's service and the log, and starts from the initial state (a new
    // run). Null unplugs: every call then does nothing, so a report that comes late finds
    // no one.
    static void Bind(NotificationService* service, Log* log);

    static void Init(const std::string& id, const std::string& name,
                     const std::string& description);
    static void OnApplicationEnter();
    static Routine RequestAuthorization();
    static bool CheckNotificationEnable() { return true; }
    static void RegisterEvents();
    static void UnregisterEvents();
    static void onNotificationReceived(const NotificationReport& data);
    static void CreateNotification(std::int32_t id, const std::string& title,
                                   const std::string& content, const LocalDateTime& pushTime,
                                   const std::string& data);
    static void CancelDisplayedNotification(std::int32_t identifier);
    static void CancelNotification(std::int32_t identifier);
    static void CancelAllNotifications();

    // "12/25/2026 8:00:00 PM": the "en-US" general date and time.
    static std::string GeneralDateTime(const LocalDateTime& t);

private:
    static void NotifyLastNotification(const std::string& id, const std::string& name,
                                       const std::string& description);
    static void info(const std::string& line);

    static NotificationService* service_;
    static Log* log_;
};

} // namespace glyph
