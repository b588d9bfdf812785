#pragma once

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineScheduler.h"
#include "services/LocalNotification.h"

#include <array>
#include <string>

namespace glyph {

// Brings the player back: whenever the app leaves the foreground (or is quit through the
// game), reminders are scheduled at 20:00 on later days; whenever it comes back, they are
// all cancelled, and a tapped reminder leaves the tray.
class LocalPushManager : public Component, public SingleInstance<LocalPushManager> {
public:
    // Reminders scheduled since the app last came to the foreground.
    static bool NotifyInThisSession;

    bool Inited = false;
    std::array<std::string, 3> notiStrings{"Time to be Letter maker!",
                                           "Don't let the Factory idle for too long.",
                                           "Find new way to make Letter."};
    std::string notificationChannel = "quorvane_glyph_mill";
    std::string notificationTitle = "GlyphMill";
    // An absence's reminders use ids 0 .. kReminderIds - 1, each twice.
    static constexpr int kReminderIds = 3;

    ~LocalPushManager() override;

    void TurnOnNotiForIOS();
    void CancelAllDailyNotifications();
    void OnAppQuit();

    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onAppPause(bool paused) override;

private:
    void Init();
    void CreateDailyNotifications();
    Routine checkRequestPush();
    Routine delayedInit();
    void onNotificationOpened(const LocalNotification::Notification& notification);

    bool quitSubscribed_ = false;
};

} // namespace glyph
