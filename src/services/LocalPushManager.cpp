#include "services/LocalPushManager.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/routine/Waits.h"
#include "platform/services/Device.h"
#include "platform/services/NotificationService.h"
#include "platform/services/Services.h"
#include "player/Texts.h"
#include "screens/UIManager.h"

namespace glyph {

namespace {

// The reminders of one absence reach the device as one change: on the desktop one store
// transaction instead of one per reminder, at a moment (pause, quit) when time is short.
class NotificationBatch {
public:
    // The batch opens here and closes in the destructor, so it is closed however the scope is
    // left. A null service makes both ends do nothing.
    explicit NotificationBatch(NotificationService* service) : service_(service) {
        if (service_) {
            service_->beginBatch();
        }
    }
    ~NotificationBatch() {
        if (service_) {
            service_->endBatch();
        }
    }
    // A copy would end the same batch a second time.
    NotificationBatch(const NotificationBatch&) = delete;
    NotificationBatch& operator=(const NotificationBatch&) = delete;

private:
    NotificationService* service_;
};

} // namespace

bool LocalPushManager::NotifyInThisSession = false;

LocalPushManager::~LocalPushManager() {
    if (releaseInstance()) {
        LocalNotification::Bind(nullptr, nullptr);
    }
}

void LocalPushManager::onCreate() {
    if (!claimInstance()) {
        return;
    }
    NotifyInThisSession = false;
    LocalNotification::Bind(world().services().notifications, &world().log());
}

void LocalPushManager::onStart() {
    if (isDuplicate()) {
        return;
    }
    if (UIManager* ui = UIManager::instanceIn(world())) {
        ui->OnAppQuit.add<&LocalPushManager::OnAppQuit>(this);
        quitSubscribed_ = true;
    }
    world().routines().start(this, delayedInit());
    NotifyInThisSession = false;
}

void LocalPushManager::onEnable() {
    if (!isDuplicate()) {
        LocalNotification::RegisterEvents();
    }
}

void LocalPushManager::onDisable() {
    if (isDuplicate()) {
        return;
    }
    LocalNotification::OnNotificationOpened.remove<&LocalPushManager::onNotificationOpened>(this);
    LocalNotification::UnregisterEvents();
}

void LocalPushManager::onDestroy() {
    if (UIManager* ui = UIManager::instanceIn(world()); quitSubscribed_ && ui) {
        ui->OnAppQuit.remove<&LocalPushManager::OnAppQuit>(this);
    }
    quitSubscribed_ = false;
    if (releaseInstance()) {
        LocalNotification::Bind(nullptr, nullptr);
    }
}

void LocalPushManager::onAppPause(bool paused) {
    if (isDuplicate()) {
        return;
    }
    if (paused) {
        OnAppQuit();
        return;
    }
    LocalNotification::OnApplicationEnter();
    NotifyInThisSession = false;
    CancelAllDailyNotifications();
}

Routine LocalPushManager::delayedInit() {
    co_await WaitForSecondsRealtime(1.0);
    Init();
}

void LocalPushManager::Init() {
    if (Inited) {
        return;
    }
    Inited = true;
    LocalNotification::OnNotificationOpened.add<&LocalPushManager::onNotificationOpened>(this);
    LocalNotification::Init(notificationChannel, "Default Channel", "Generic notifications");
    // What earlier runs left goes. Reminders this run sent (a pause or a quit before now,
    // with no return since) stay: the player is away, and they are what brings them back.
    if (!NotifyInThisSession) {
        CancelAllDailyNotifications();
    }
}

void LocalPushManager::onNotificationOpened(const LocalNotification::Notification& notification) {
    LocalNotification::CancelDisplayedNotification(notification.id);
}

void LocalPushManager::CancelAllDailyNotifications() {
    LocalNotification::CancelAllNotifications();
}

void LocalPushManager::OnAppQuit() {
    if (!NotifyInThisSession) {
        CreateDailyNotifications();
    }
}

void LocalPushManager::CreateDailyNotifications() {
    world().log().info("LocalPushManager CreateDailyNotifications Start 3");
    Device* device = world().services().device;
    const LocalDateTime now = device ? device->localNow() : LocalDateTime{};
    LocalDateTime t = now.atTime(20, 0, 0);
    // In the player's language as it is when they leave.
    std::array<std::string, 3> shown;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i] = text(world(), notiStrings[i]);
    }
    const auto pick = [&]() -> const std::string& {
        const int r = device ? device->randomInt(0, 3) : 0;
        return shown[static_cast<std::size_t>(r)];
    };
    {
        const NotificationBatch batch(world().services().notifications);
        // These replace whatever an earlier run left under the same ids: a run that ends
        // before the start-up's cancel would otherwise add its six to the last run's.
        for (int i = 0; i < kReminderIds; ++i) {
            LocalNotification::CancelNotification(i);
        }
        for (int i = 0; i < kReminderIds; ++i) {
            t = t.plusDays(1);
            LocalNotification::CreateNotification(i, notificationTitle, pick(), t, "");
        }
        for (int i = 0; i < kReminderIds; ++i) {
            t = t.plusDays(2);
            LocalNotification::CreateNotification(i, notificationTitle, pick(), t, "");
        }
    }
    NotifyInThisSession = true;
    world().log().info("LocalPushManager CreateDailyNotifications Done");
}

void LocalPushManager::TurnOnNotiForIOS() {
    world().log().info("LocalPushManager TurnOnNoti");
    world().routines().start(this, checkRequestPush());
}

Routine LocalPushManager::checkRequestPush() {
    co_await LocalNotification::RequestAuthorization();
    // RequestAuthorization leaves this false on this platform, so initialisation comes from
    // delayedInit instead.
    if (LocalNotification::GrantedPermission) {
        Init(); // at the next opportunity, here on the main thread
    }
}

} // namespace glyph
