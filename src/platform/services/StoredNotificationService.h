#pragma once

#include "platform/services/NotificationService.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

class KeyValueStore;
class Log;

// Local notifications kept in the key-value store under one key, so the schedule
// survives restarts and can be read back; nothing is shown by the desktop or a headless
// run. It also keeps what a run did (channels, cancellations) for the dump.
//
// Every send is kept, in order, also when its id is already scheduled: cancelling an id
// cancels all of them. Each change is saved at once, except within a batch, whose changes
// are saved together at its end: one store transaction for a whole set of reminders. A
// store that cannot be written costs one error line until a save works again; the
// schedule stays in memory.
class StoredNotificationService : public NotificationService {
public:
    static constexpr const char* kStoreKey = "LocalNotifications";
    // The game's schedule is one absence's six reminders, about 1.2 KB stored. Older
    // versions let the schedule pile up, six more for every run that ended inside its
    // first second (300 such runs: 318 KB); a pile that size is still read and trimmed.
    // A longer value is no schedule and is dropped unread, before it can cost memory.
    static constexpr std::size_t kMaxStoredBytes = 512 * 1024;
    // A stored schedule longer than one absence's keeps its newest reminders.
    static constexpr std::size_t kMostKeptAtStart = 6;

    struct Scheduled {
        std::int32_t id = 0;
        std::string channel;
        OutgoingNotification notification;
    };

    // Reads the schedule a previous run left; a damaged or oversized value is one error
    // line and an empty schedule, and one longer than kMostKeptAtStart is trimmed.
    StoredNotificationService(KeyValueStore& store, Log& log);

    // As if the app had been opened by tapping notification `id`: its channel and data
    // are those of the stored reminder with that id, or empty when there is none.
    void openedBy(std::int32_t id);
    // A notification arriving while the app runs; nothing without a subscriber.
    void deliverReceived(const NotificationReport& report);

    void registerChannel(const NotificationChannel& channel) override;
    std::optional<NotificationReport> openingIntent() const override { return intent_; }
    void setReceivedHandler(ReceivedHandler handler) override { received_ = std::move(handler); }
    void send(const OutgoingNotification& notification, std::int32_t id,
              std::string_view channel) override;
    void cancelDisplayed(std::int32_t id) override { cancelledDisplayed_.push_back(id); }
    void cancelScheduled(std::int32_t id) override;
    void cancelAllScheduled() override;
    void beginBatch() override { ++batchDepth_; }
    void endBatch() override;

    const std::vector<Scheduled>& scheduled() const { return scheduled_; }
    // One entry per channel id, as last registered (a return registers it again).
    const std::vector<NotificationChannel>& channels() const { return channels_; }
    int channelRegistrations() const { return channelRegistrations_; }
    const std::vector<std::int32_t>& cancelledDisplayed() const { return cancelledDisplayed_; }
    int cancelledAll() const { return cancelledAll_; }

private:
    void load();
    void persist();

    KeyValueStore& store_;
    Log& log_;
    std::vector<Scheduled> scheduled_;
    std::vector<NotificationChannel> channels_;
    int channelRegistrations_ = 0;
    std::vector<std::int32_t> cancelledDisplayed_;
    std::optional<NotificationReport> intent_;
    ReceivedHandler received_;
    int cancelledAll_ = 0;
    int batchDepth_ = 0;
    bool unsaved_ = false; // changed within the current batch
};

} // namespace glyph
