// Reminders on the virtual clock with a fixed local clock: scheduled once per absence,
// cancelled on return, the tapped one taken from the tray, and the store they live in.
#include "services/LocalPushManager.h"

#include "platform/core/World.h"
#include "platform/services/HeadlessDevice.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Random.h"
#include "platform/services/Services.h"
#include "platform/services/SqliteStore.h"
#include "platform/services/StoredNotificationService.h"
#include "screens/UIManager.h"
#include "services/LocalNotification.h"
#include "support/CommitStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace glyph;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kChannel = "quorvane_glyph_mill";

// A store whose saves always fail, silently, as a full disk would after its first line.
class UnwritableStore : public KeyValueStore {
public:
    std::string getString(std::string_view key, std::string_view def) const override {
        auto it = values_.find(std::string(key));
        return it == values_.end() ? std::string(def) : it->second;
    }
    // Values are held in memory although save() fails, so reads during the same run still see what
    // was set.
    void setString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = value;
    }
    bool hasKey(std::string_view key) const override { return values_.count(std::string(key)) > 0; }
    void deleteKey(std::string_view key) override { values_.erase(std::string(key)); }
    void deleteAll() override { values_.clear(); }
    bool save() override { return false; }
    std::vector<std::string> keys() const override {
        std::vector<std::string> out;
        for (const auto& [k, v] : values_) {
            out.push_back(k);
        }
        return out;
    }

private:
    std::map<std::string, std::string> values_;
};

class Reminders : public ::testing::Test {
protected:
    // Without a store from the caller, the fixture uses a SQLite database in memory, which leaves
    // no file and starts empty for each test. A store passed in must outlive the fixture, as the
    // service keeps using it.
    explicit Reminders(KeyValueStore* store = nullptr) {
        world.log().setSink(nullptr);
        if (!store) {
            memory = SqliteStore::open(":memory:", world.log());
            store = memory.get();
        }
        storeUsed = store;
        // Built after the store is chosen, because the service reads any stored schedule when it
        // is constructed.
        service = std::make_unique<StoredNotificationService>(*store, world.log());
        Services& s = world.services();
        s.store = store;
        s.device = &device;
        s.notifications = service.get();
        // A fixed date and seed make both the fire times and the texts drawn for the reminders
        // repeatable.
        device.setStartDateTime({2026, 12, 24, 15, 30, 0});
        device.seedRandom(7);
    }
    // The manager goes while the service it uses is still there.
    ~Reminders() override {
        if (managerNode) {
            world.destroy(managerNode);
            world.frame(kFrame);
        }
    }

    // Both nodes are needed: the manager listens to the UIManager's OnAppQuit, which tests fire to
    // play the quit flow.
    void make() {
        ui = world.createNode("UIManager")->addComponent<UIManager>();
        managerNode = world.createNode("LocalPushManager");
        manager = managerNode->addComponent<LocalPushManager>();
    }
    void run(double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            world.frame(kFrame);
        }
    }
    // Looks for part of a line, unlike an exact match, so one call can count lines whose remaining
    // text varies.
    int linesWith(const std::string& text) {
        int n = 0;
        for (const LogLine& line : world.log().lines()) {
            n += line.text.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    int errors() {
        int n = 0;
        for (const LogLine& line : world.log().lines()) {
            n += line.level == LogLevel::Error ? 1 : 0;
        }
        return n;
    }
    // The times are in the order the reminders were sent, which lets a test compare the whole
    // schedule with one list.
    std::vector<std::string> fireTimes() const {
        std::vector<std::string> out;
        for (const auto& s : service->scheduled()) {
            out.push_back(s.notification.fireTime.toString());
        }
        return out;
    }

    World world;
    HeadlessDevice device{world.time()};
    // Declared before service and so destroyed after it: the service holds a reference to this
    // store.
    std::unique_ptr<SqliteStore> memory;
    KeyValueStore* storeUsed = nullptr;
    std::unique_ptr<StoredNotificationService> service;
    UIManager* ui = nullptr;
    Node* managerNode = nullptr;
    LocalPushManager* manager = nullptr;
};

TEST_F(Reminders, APauseSchedulesSixAtEightInTheEveningOnceUntilTheAppIsBack) {
    make();
    run(1.5); // past the delayed Init
    ASSERT_TRUE(manager->Inited);
    manager->onAppPause(true);
    manager->onAppPause(true); // a second pause without a return adds nothing
    ui->OnAppQuit.fire();      // nor does the quit flow after it
    ASSERT_EQ(service->scheduled().size(), 6u);
    EXPECT_EQ(linesWith("LocalPushManager CreateDailyNotifications Start 3"), 1);
    EXPECT_EQ(linesWith("LocalPushManager CreateDailyNotifications Done"), 1);
    const std::vector<int> ids{0, 1, 2, 0, 1, 2};
    Random replay(7); // the device's seed: one draw per reminder, in order
    const std::vector<std::string> texts(manager->notiStrings.begin(), manager->notiStrings.end());
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& s = service->scheduled()[i];
        EXPECT_EQ(s.id, ids[i]);
        EXPECT_EQ(s.channel, kChannel);
        EXPECT_EQ(s.notification.title, "GlyphMill");
        EXPECT_EQ(s.notification.text, texts[static_cast<std::size_t>(replay.randomInt(0, 3))]);
        EXPECT_EQ(s.notification.smallIcon, "icon_small");
        EXPECT_EQ(s.notification.largeIcon, "icon_big");
        EXPECT_EQ(s.notification.data, "");
    }
    EXPECT_EQ(fireTimes(),
              (std::vector<std::string>{"2026-12-25 20:00:00", "2026-12-26 20:00:00",
                                        "2026-12-27 20:00:00", "2026-12-29 20:00:00",
                                        "2026-12-31 20:00:00", "2027-01-02 20:00:00"}));
    EXPECT_TRUE(LocalPushManager::NotifyInThisSession);
}

TEST_F(Reminders, TheQuitFlowSchedulesAndAPauseAfterItAddsNothing) {
    make();
    run(1.5);
    ui->OnAppQuit.fire();
    // Goes through the world rather than calling the manager, so the pause also has to reach the
    // manager by the normal route.
    world.setAppPaused(true);
    EXPECT_EQ(service->scheduled().size(), 6u);
    EXPECT_EQ(linesWith("CreateDailyNotifications Start 3"), 1);
}

TEST_F(Reminders, AReturnCancelsEveryScheduledReminderAndTheNextAbsenceSchedulesAgain) {
    make();
    run(1.5);
    const int cancelledAtInit = service->cancelledAll();
    service->send({"other", "not ours", "", "", {2027, 5, 1, 8, 0, 0}, ""}, 9, "elsewhere");
    world.setAppPaused(true);
    ASSERT_EQ(service->scheduled().size(), 7u);
    world.setAppPaused(false);
    EXPECT_TRUE(service->scheduled().empty()); // also the one the game did not send
    EXPECT_EQ(service->cancelledAll(), cancelledAtInit + 1);
    EXPECT_FALSE(LocalPushManager::NotifyInThisSession);
    EXPECT_EQ(linesWith("CancelAllNotifications"), 2); // Init's and the return's
    world.setAppPaused(true);
    EXPECT_EQ(service->scheduled().size(), 6u);
}

TEST_F(Reminders, APauseInTheFirstSecondSendsOnTheEmptyChannelAndInitThenCancels) {
    make();
    // Half a second is before Init, which registers the channel and sets the current channel id,
    // so reminders sent now carry an empty one.
    run(0.5);
    ASSERT_FALSE(manager->Inited);
    world.setAppPaused(true);
    ASSERT_EQ(service->scheduled().size(), 6u);
    for (const auto& s : service->scheduled()) {
        EXPECT_EQ(s.channel, "");
    }
    // A return before Init: nothing of the channel is asked, the reminders still go.
    world.setAppPaused(false);
    EXPECT_TRUE(service->channels().empty());
    EXPECT_TRUE(service->scheduled().empty());
    run(1.0);
    ASSERT_TRUE(manager->Inited);
    ASSERT_EQ(service->channels().size(), 1u);
    const NotificationChannel& c = service->channels()[0];
    EXPECT_EQ(c.id, kChannel);
    EXPECT_EQ(c.name, "Default Channel");
    EXPECT_EQ(c.description, "Generic notifications");
    EXPECT_EQ(c.importance, NotificationImportance::High);
    // The flags are joined with or, so a single one being set fails the check.
    EXPECT_FALSE(c.canBypassDnd || c.canShowBadge || c.enableLights || c.enableVibration ||
                 c.hasVibrationPattern);
    EXPECT_EQ(c.lockScreenVisibility, LockScreenVisibility::Private);
    EXPECT_EQ(LocalNotification::currentChannel, kChannel);
}

// Away within the first second (a pause, or the quit flow) and still away when the
// start-up comes 1 s in: the start-up registers the channel but leaves this run's six,
// which are what brings the player back; the session flag says they are there.
TEST_F(Reminders, RemindersOfAnAbsenceStillInForceOutlastTheStartUp) {
    const struct {
        const char* away;
        bool byPause;
    } cases[] = {{"a pause", true}, {"the quit flow", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        if (managerNode) {
            world.setAppPaused(false);
            world.destroy(managerNode);
            world.destroy(&ui->node());
            world.frame(kFrame);
        }
        service->cancelAllScheduled();
        const int cancelledBefore = service->cancelledAll();
        make();
        run(0.5);
        if (c.byPause) {
            world.setAppPaused(true);
        } else {
            ui->OnAppQuit.fire();
        }
        ASSERT_EQ(service->scheduled().size(), 6u);
        run(1.0);
        ASSERT_TRUE(manager->Inited);
        EXPECT_EQ(LocalNotification::currentChannel, kChannel);
        EXPECT_EQ(service->cancelledAll(), cancelledBefore) << "the start-up cancels nothing";
        EXPECT_EQ(service->scheduled().size(), 6u);
        EXPECT_TRUE(LocalPushManager::NotifyInThisSession);
        // Leaving for good adds nothing, and the next run finds the six in the store.
        world.setAppPaused(true);
        ui->OnAppQuit.fire();
        EXPECT_EQ(service->scheduled().size(), 6u);
        StoredNotificationService next(*storeUsed, world.log());
        EXPECT_EQ(next.scheduled().size(), 6u);
    }
    // Back before it left: the return cancels them as always.
    world.setAppPaused(false);
    EXPECT_TRUE(service->scheduled().empty());
    EXPECT_FALSE(LocalPushManager::NotifyInThisSession);
}

TEST_F(Reminders, ATappedReminderLeavesTheTrayOnceInitHasRunAndOnEachReturn) {
    service->openedBy(1);
    make();
    run(0.9);
    EXPECT_TRUE(service->cancelledDisplayed().empty());
    run(0.2);
    EXPECT_EQ(service->cancelledDisplayed(), std::vector<std::int32_t>{1});
    world.setAppPaused(true);
    world.setAppPaused(false);
    EXPECT_EQ(service->cancelledDisplayed(), (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(service->channelRegistrations(), 2); // registered again on the return
    EXPECT_EQ(service->channels().size(), 1u);     // under the same id
}

// Wall-clock days: 20:00 stays 20:00 over month and year ends, leap days and clock changes.
TEST_F(Reminders, FireDaysCountFromTodayWhateverTheHour) {
    const struct {
        LocalDateTime now;
        std::vector<std::string> fires;
    } cases[] = {
        {{2026, 1, 30, 9, 0, 0},
         {"2026-01-31 20:00:00", "2026-02-01 20:00:00", "2026-02-02 20:00:00",
          "2026-02-04 20:00:00", "2026-02-06 20:00:00", "2026-02-08 20:00:00"}},
        {{2028, 2, 27, 23, 59, 0}, // a leap year, just before midnight
         {"2028-02-28 20:00:00", "2028-02-29 20:00:00", "2028-03-01 20:00:00",
          "2028-03-03 20:00:00", "2028-03-05 20:00:00", "2028-03-07 20:00:00"}},
        {{2026, 3, 7, 21, 0, 0}, // the clocks go forward on 8 March in New York
         {"2026-03-08 20:00:00", "2026-03-09 20:00:00", "2026-03-10 20:00:00",
          "2026-03-12 20:00:00", "2026-03-14 20:00:00", "2026-03-16 20:00:00"}},
        {{2026, 10, 31, 0, 0, 0}, // and back on 1 November
         {"2026-11-01 20:00:00", "2026-11-02 20:00:00", "2026-11-03 20:00:00",
          "2026-11-05 20:00:00", "2026-11-07 20:00:00", "2026-11-09 20:00:00"}},
    };
    make();
    run(1.5);
    for (const auto& c : cases) {
        // The device's clock is its start plus the time run so far, so the elapsed whole seconds
        // are taken off to make it read c.now. After 1.5 s it starts 1 s early and reads half a
        // second past. Dropping the fraction matters at 00:00:00: taking off 2 s would land on the
        // day before and move each fire date back by one.
        device.setStartDateTime(
            c.now.plusSeconds(-static_cast<std::int64_t>(world.time().realTime)));
        world.setAppPaused(false);
        // Makes sure the list read below holds this case's six reminders and nothing else.
        service->cancelAllScheduled();
        world.setAppPaused(true);
        EXPECT_EQ(fireTimes(), c.fires) << c.now.toString();
        // The return also clears the once-per-absence flag; without it the next case's pause would
        // schedule nothing.
        world.setAppPaused(false);
    }
}

// The same wall-clock times as instants in a zone with clock changes: each is 20:00 there,
// and the day across the change is 23 or 25 hours long.
TEST(ReminderZone, EightInTheEveningHoldsAcrossClockChangesInNewYork) {
    const char* old = std::getenv("TZ");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TZ", "America/New_York", 1);
    tzset();
    const auto instant = [](const LocalDateTime& t) {
        std::tm tm{};
        // std::tm counts years from 1900 and months from 0. Minutes and seconds stay 0 from the
        // value initialisation.
        tm.tm_year = t.year - 1900;
        tm.tm_mon = t.month - 1;
        tm.tm_mday = t.day;
        tm.tm_hour = t.hour;
        // A negative value lets mktime work out whether summer time applies on that date. A fixed
        // 0 or 1 would shift the instant by an hour for part of the cases.
        tm.tm_isdst = -1;
        const std::time_t at = std::mktime(&tm);
        std::tm back{};
        localtime_r(&at, &back);
        EXPECT_EQ(back.tm_hour, 20) << t.toString();
        return at;
    };
    const struct {
        LocalDateTime before;
        double hours;
    } cases[] = {{{2026, 3, 7, 20, 0, 0}, 23.0}, {{2026, 10, 31, 20, 0, 0}, 25.0}};
    for (const auto& c : cases) {
        const std::time_t a = instant(c.before);
        // plusDays moves the calendar date and keeps the hour, so the gap in real hours can differ
        // from 24: 23 when an hour is skipped in March, 25 when one is repeated in October.
        const std::time_t b = instant(c.before.plusDays(1));
        EXPECT_DOUBLE_EQ(std::difftime(b, a) / 3600.0, c.hours) << c.before.toString();
    }
    // The zone belongs to the whole process, so it is put back, or unset if it was unset, and
    // tzset is called again for the tests that follow.
    if (saved) {
        setenv("TZ", saved->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(ReminderDate, TheLogShowsTheUsGeneralDateAndTime) {
    const struct {
        LocalDateTime t;
        const char* shown;
    } cases[] = {
        {{2026, 12, 25, 20, 0, 0}, "12/25/2026 8:00:00 PM"},
        {{2027, 1, 2, 0, 5, 9}, "1/2/2027 12:05:09 AM"},
        {{2027, 7, 4, 12, 0, 0}, "7/4/2027 12:00:00 PM"},
        {{2027, 7, 4, 11, 59, 59}, "7/4/2027 11:59:59 AM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalNotification::GeneralDateTime(c.t), c.shown);
    }
}

TEST_F(Reminders, EachSendIsLoggedWithItsTitleTextAndTime) {
    make();
    run(1.5);
    world.setAppPaused(true);
    const auto& first = service->scheduled()[0];
    EXPECT_EQ(linesWith("Create notification: GlyphMill message: " + first.notification.text +
                        " pushTime: 12/25/2026 8:00:00 PM"),
              1);
    // The sixth reminder, nine days ahead, which also shows the date in the new year.
    EXPECT_EQ(linesWith("pushTime: 1/2/2027 8:00:00 PM"), 1);
    EXPECT_EQ(errors(), 0);
}

TEST_F(Reminders, TheScheduleIsInTheStoreAndSurvivesARestart) {
    make();
    run(1.5);
    world.setAppPaused(true);
    ASSERT_TRUE(storeUsed->hasKey(StoredNotificationService::kStoreKey));
    // A second service on the same store plays the restart: it can know the six reminders only by
    // reading them back.
    StoredNotificationService again(*storeUsed, world.log());
    ASSERT_EQ(again.scheduled().size(), 6u);
    EXPECT_EQ(again.scheduled()[5].notification.fireTime, (LocalDateTime{2027, 1, 2, 20, 0, 0}));
    EXPECT_EQ(again.scheduled()[5].channel, kChannel);
    // Opened by the reminder with id 2: its channel comes from the stored one.
    again.openedBy(2);
    ASSERT_TRUE(again.openingIntent());
    EXPECT_EQ(again.openingIntent()->channel, kChannel);
}

// One stored reminder with the given id and fire time (JSON text), as the service writes it.
std::string storedWith(const std::string& id, const std::string& fireTime) {
    return R"({"scheduled":[{"id":)" + id + R"(,"channel":"c","title":"t","text":"x",)" +
           R"("smallIcon":"","largeIcon":"","fireTime":)" + fireTime + R"(,"data":""}]})";
}

// A damaged stored schedule is one error line and an empty schedule, whatever it holds:
// a number no 32-bit id can be, or a fire time no clock shows, is refused, never cast or
// overflowed; the ids and times a schedule can hold are read as they are.
TEST_F(Reminders, AStoredScheduleIsReadOnlyAsTheServiceWritesIt) {
    const char* good = R"("2026-12-25 20:00:00")";
    const struct {
        std::string value;
        std::optional<std::int32_t> id; // none: refused
    } cases[] = {
        {"not json", std::nullopt},
        {R"({"scheduled":[{"id":0}]})", std::nullopt},
        {R"({"scheduled":{"id":0}})", std::nullopt},
        {R"([{"id":0}])", std::nullopt},
        {storedWith("1e300", good), std::nullopt},
        {storedWith("-1e300", good), std::nullopt},
        {storedWith("NaN", good), std::nullopt},
        {storedWith("1.5", good), std::nullopt},
        {storedWith("2.0", good), std::nullopt},
        {storedWith("2147483648", good), std::nullopt},
        {storedWith("-2147483649", good), std::nullopt},
        {storedWith("18446744073709551615", good), std::nullopt},
        {storedWith("99999999999999999999999", good), std::nullopt},
        {storedWith(R"("1")", good), std::nullopt},
        {storedWith("true", good), std::nullopt},
        {storedWith("null", good), std::nullopt},
        {storedWith("2147483647", good), 2147483647},
        {storedWith("-2147483648", good), -2147483647 - 1},
        {storedWith("-1", good), -1},
        {storedWith("0", R"("2026-13-01 20:00:00")"), std::nullopt},
        {storedWith("0", R"("2026-02-29 20:00:00")"), std::nullopt},
        {storedWith("0", R"("2026-04-31 20:00:00")"), std::nullopt},
        {storedWith("0", R"("99999999999-01-01 20:00:00")"), std::nullopt},
        {storedWith("0", R"("2026-01-01 20:00:99999999999")"), std::nullopt},
        {storedWith("0", R"("-001-01-01 20:00:00")"), std::nullopt},
        {storedWith("0", R"("0000-01-01 20:00:00")"), std::nullopt},
        {storedWith("0", R"("2026-1-01 20:00:00")"), std::nullopt},
        {storedWith("0", R"("2026-01-01 20:00:00 ")"), std::nullopt},
        {storedWith("0", R"("2026-01-01 24:00:00")"), std::nullopt},
        {storedWith("0", "20261225"), std::nullopt},
        {storedWith("0", R"("2028-02-29 20:00:00")"), 0},
        {storedWith("7", good) + " junk", std::nullopt},
        {storedWith("7", good) + std::string(1, '\0'), std::nullopt},
        {storedWith("7", good) + std::string(1, '\0') + "junk", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        world.log().clear();
        storeUsed->setString(StoredNotificationService::kStoreKey, c.value);
        StoredNotificationService read(*storeUsed, world.log());
        if (c.id) {
            ASSERT_EQ(read.scheduled().size(), 1u);
            EXPECT_EQ(read.scheduled()[0].id, *c.id);
            EXPECT_EQ(errors(), 0);
        } else {
            EXPECT_TRUE(read.scheduled().empty());
            EXPECT_EQ(errors(), 1);
        }
    }
}

// A value longer than any schedule, or nested deeper than one, is refused before it is
// parsed: one error line, an empty schedule, and nothing else in the store touched.
TEST_F(Reminders, AStoredValueNoScheduleCanBeIsRefusedUnread) {
    constexpr std::size_t bound = StoredNotificationService::kMaxStoredBytes;
    std::string reminders = R"({"scheduled":[)";
    while (reminders.size() <= bound) {
        reminders += storedWith("0", R"("2026-12-25 20:00:00")").substr(14);
        reminders.resize(reminders.size() - 2);
        reminders += ",";
    }
    reminders.back() = ']';
    reminders += "}";
    ASSERT_TRUE(nlohmann::json::accept(reminders));
    const struct {
        const char* what;
        std::string value;
        const char* line;
    } cases[] = {
        {"reminders past the bound", reminders, "more than a schedule can be"},
        {"brackets past the bound", std::string(bound + 1, '['), "more than a schedule can be"},
        {"brackets within it", std::string(bound, '['), "nested deeper than a schedule"},
        {"a deep value within it",
         storedWith("0", R"("2026-12-25 20:00:00")").insert(1, R"("x":[[[[[1]]]]],)"),
         "nested deeper than a schedule"},
    };
    storeUsed->setString("UserData", "kept");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.log().clear();
        storeUsed->setString(StoredNotificationService::kStoreKey, c.value);
        StoredNotificationService read(*storeUsed, world.log());
        EXPECT_TRUE(read.scheduled().empty());
        EXPECT_EQ(errors(), 1);
        EXPECT_EQ(linesWith(c.line), 1);
        EXPECT_EQ(storeUsed->getString("UserData", ""), "kept");
    }
}

// A schedule piled up by an older version (six more for every run that ended inside its
// first second) keeps its newest six, the last absence's, and is saved so at once.
TEST_F(Reminders, AStoredPileIsTrimmedToTheNewestSixAtStart) {
    const struct {
        std::size_t stored;
        std::size_t kept;
    } cases[] = {{1806, 6}, {7, 6}, {6, 6}, {2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            StoredNotificationService older(*storeUsed, world.log());
            older.cancelAllScheduled();
            older.beginBatch();
            for (std::size_t i = 0; i < c.stored; ++i) {
                const LocalDateTime fire =
                    LocalDateTime{2026, 1, 1, 20, 0, 0}.plusDays(static_cast<int>(i));
                older.send({"GlyphMill", "x", "", "", fire, ""}, static_cast<std::int32_t>(i % 3),
                           kChannel);
            }
            older.endBatch();
        }
        ASSERT_LE(storeUsed->getString(StoredNotificationService::kStoreKey, "").size(),
                  StoredNotificationService::kMaxStoredBytes);
        world.log().clear();
        StoredNotificationService read(*storeUsed, world.log());
        ASSERT_EQ(read.scheduled().size(), c.kept);
        EXPECT_EQ(read.scheduled().back().notification.fireTime,
                  LocalDateTime({2026, 1, 1, 20, 0, 0}).plusDays(static_cast<int>(c.stored - 1)));
        EXPECT_EQ(
            read.scheduled().front().notification.fireTime,
            LocalDateTime({2026, 1, 1, 20, 0, 0}).plusDays(static_cast<int>(c.stored - c.kept)));
        EXPECT_EQ(errors(), 0);
        StoredNotificationService after(*storeUsed, world.log());
        EXPECT_EQ(after.scheduled().size(), c.kept) << "saved trimmed";
    }
}

TEST_F(Reminders, AReportAfterTheManagerIsGoneDoesNothing) {
    make();
    run(1.5);
    int received = 0;
    struct Listener {
        int* count;
        void on(const LocalNotification::Notification&) { ++*count; }
    } listener{&received};
    LocalNotification::OnNotificationReceived.add<&Listener::on>(&listener);
    service->deliverReceived({4, kChannel, ""});
    EXPECT_EQ(received, 1);
    world.destroy(managerNode);
    world.frame(kFrame);
    managerNode = nullptr;
    service->deliverReceived({4, kChannel, ""});
    EXPECT_EQ(received, 1);
    EXPECT_EQ(LocalPushManager::Instance, nullptr);
    ui->OnAppQuit.fire(); // unsubscribed: nothing scheduled, nothing touched
    EXPECT_TRUE(service->scheduled().empty());
}

// One run of the game's reminder parts on a data folder's store file: the world, its
// device and screen manager, the store opened from the file, the stored schedule, and the
// reminder manager, gone again in the order the app takes them down.
class QuickRun {
public:
    explicit QuickRun(const std::string& file) {
        world.log().setSink(nullptr);
        store = SqliteStore::open(file, world.log());
        service = std::make_unique<StoredNotificationService>(*store, world.log());
        Services& s = world.services();
        s.store = store.get();
        s.device = &device;
        s.notifications = service.get();
        device.setStartDateTime({2026, 12, 24, 15, 30, 0});
        world.createNode("UIManager")->addComponent<UIManager>();
        manager = world.createNode("LocalPushManager");
        manager->addComponent<LocalPushManager>();
    }
    ~QuickRun() {
        world.destroy(manager);
        world.frame(kFrame);
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
            world.frame(kFrame);
        }
    }

    World world;
    HeadlessDevice device{world.time()};
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<StoredNotificationService> service;
    Node* manager = nullptr;
};

// Runs that each end within their first second, before the start-up's cancel: every quit
// schedules its six in place of what the run before left, so the folder's schedule stays
// one absence's six however many there were.
TEST(QuickRuns, ThreeHundredRunsEndingInTheirFirstSecondLeaveOneAbsencesSix) {
    const glyph::test::TempDir dir("quick_runs");
    const std::string file = (dir / "glyphmill.db").string();
    for (int i = 0; i < 300; ++i) {
        QuickRun r(file);
        ASSERT_LE(r.service->scheduled().size(), 6u) << "run " << i;
        r.run(0.5);
        r.world.quit(); // the app's quit: the screen manager's quit event
        ASSERT_EQ(r.service->scheduled().size(), 6u) << "run " << i;
    }
    QuickRun last(file);
    std::vector<std::int32_t> ids;
    for (const auto& s : last.service->scheduled()) {
        ids.push_back(s.id);
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 1, 2, 0, 1, 2}));
    EXPECT_LT(last.store->getString(StoredNotificationService::kStoreKey, "").size(), 2000u);
    last.run(1.5); // a run that lasts: its start-up cancels them
    EXPECT_TRUE(last.service->scheduled().empty());
}

class UnwritableReminders : public Reminders {
protected:
    UnwritableReminders() : Reminders(&unwritable_) {}
    // Static because the base class constructor already uses the store, at a point where no member
    // of this class has been built yet; it also outlives the base's destructor.
    static UnwritableStore unwritable_;
};
UnwritableStore UnwritableReminders::unwritable_;

// The store says why it cannot save (each failed write, or once when it fell back to
// memory): the reminders add no line of their own to it.
TEST_F(UnwritableReminders, AStoreThatCannotBeWrittenAddsNoLineAndTheGameGoesOn) {
    make();
    run(1.5);
    world.setAppPaused(true);
    world.setAppPaused(false);
    world.setAppPaused(true);
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(service->scheduled().size(), 6u); // kept for this run
    EXPECT_TRUE(LocalPushManager::NotifyInThisSession);
}

// The six reminders of an absence are one save of the store (one transaction, at a
// moment when the app may be killed any time): the save holds all six, nothing is saved
// before it, and the return's cancellation is one save too.
struct CommitStoreHolder {
    // Held in a base class because bases are built before members and in the order they are
    // listed: CountedReminders names this one first, so the store is ready when the Reminders
    // constructor hands it to the service.
    test::CommitStore store; // there before the service reads it
};
class CountedReminders : private CommitStoreHolder, public Reminders {
protected:
    CountedReminders() : Reminders(&store) {}
    // Tells what a restart would find: the content of the last save is copied into a fresh store
    // and read by a separate service, so changes not yet saved don't show and the store under test
    // is left alone.
    std::vector<std::int32_t> committedIds() {
        test::CommitStore saved;
        saved.live = store.committed;
        StoredNotificationService read(saved, world.log());
        std::vector<std::int32_t> ids;
        for (const auto& s : read.scheduled()) {
            ids.push_back(s.id);
        }
        return ids;
    }
    int saves() const { return store.saves; }
};

TEST_F(CountedReminders, SixRemindersAreOneSaveAndTheReturnAnother) {
    make();
    run(1.5);
    const std::vector<std::int32_t> six{0, 1, 2, 0, 1, 2};
    // Init may have saved already, so the test counts on from here. Each step below raises the
    // expected number by exactly one.
    int expected = saves();
    world.setAppPaused(true);
    EXPECT_EQ(saves(), ++expected) << "the pause";
    EXPECT_EQ(committedIds(), six);
    world.setAppPaused(false);
    EXPECT_EQ(saves(), ++expected) << "the return";
    EXPECT_TRUE(committedIds().empty());
    ui->OnAppQuit.fire();
    EXPECT_EQ(saves(), ++expected) << "the quit";
    EXPECT_EQ(committedIds(), six);
}

// Outside a batch every change is saved at once; batches nest, and only the outermost end
// saves, and only when something changed.
TEST_F(CountedReminders, OnlyTheOutermostBatchEndSaves) {
    const OutgoingNotification n{"t", "x", "", "", {2027, 5, 1, 8, 0, 0}, ""};
    const int before = saves();
    service->send(n, 1, "c");
    EXPECT_EQ(saves(), before + 1);
    service->beginBatch();
    service->endBatch();
    EXPECT_EQ(saves(), before + 1) << "an empty batch saves nothing";
    service->beginBatch();
    service->send(n, 2, "c");
    // The inner batch ends before the outer one. Its end must not save, so the committed state
    // still has reminder 1, although it is cancelled in memory, and lacks reminder 2.
    service->beginBatch();
    service->cancelScheduled(1);
    service->endBatch();
    EXPECT_EQ(saves(), before + 1);
    EXPECT_EQ(committedIds(), std::vector<std::int32_t>{1});
    service->endBatch();
    // The send and the cancellation reach the store together in one save, leaving reminder 2
    // alone.
    EXPECT_EQ(saves(), before + 2);
    EXPECT_EQ(committedIds(), std::vector<std::int32_t>{2});
    service->endBatch(); // one end too many changes nothing
    // If the surplus end had pushed the nesting depth below zero, this send might not be seen as
    // outside a batch; it is saved at once, bringing the count to three.
    service->send(n, 3, "c");
    EXPECT_EQ(saves(), before + 3);
}

} // namespace
