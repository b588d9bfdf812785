#include "platform/services/StoredNotificationService.h"

#include "platform/core/Log.h"
#include "platform/services/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace glyph {

namespace {

std::optional<LocalDateTime> parseDateTime(const std::string& text) {
    LocalDateTime t;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &t.year, &t.month, &t.day, &t.hour,
                    &t.minute, &t.second, &tail) != 6) {
        return std::nullopt;
    }
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
        t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59) {
        return std::nullopt;
    }
    return t;
}

} // namespace

StoredNotificationService::StoredNotificationService(KeyValueStore& store, Log& log)
    : store_(store), log_(log) {
    load();
}

void StoredNotificationService::load() {
    if (!store_.hasKey(kStoreKey)) {
        return;
    }
    const std::string text = store_.getString(kStoreKey);
    try {
        const nlohmann::json root = nlohmann::json::parse(text);
        std::vector<Scheduled> loaded;
        for (const nlohmann::json& item : root.at("scheduled")) {
            Scheduled s;
            s.id = item.at("id").get<std::int32_t>();
            s.channel = item.at("channel").get<std::string>();
            OutgoingNotification& n = s.notification;
            n.title = item.at("title").get<std::string>();
            n.text = item.at("text").get<std::string>();
            n.smallIcon = item.value("smallIcon", "");
            n.largeIcon = item.value("largeIcon", "");
            n.data = item.value("data", "");
            const auto fire = parseDateTime(item.at("fireTime").get<std::string>());
            if (!fire) {
                throw std::runtime_error("bad fireTime");
            }
            n.fireTime = *fire;
            loaded.push_back(std::move(s));
        }
        scheduled_ = std::move(loaded);
    } catch (const std::exception& e) {
        log_.error(std::string("notifications: the stored schedule is damaged and was dropped: ") +
                   e.what());
    }
}

void StoredNotificationService::persist() {
    if (batchDepth_ > 0) {
        unsaved_ = true;
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const Scheduled& s : scheduled_) {
        const OutgoingNotification& n = s.notification;
        list.push_back({{"id", s.id},
                        {"channel", s.channel},
                        {"title", n.title},
                        {"text", n.text},
                        {"smallIcon", n.smallIcon},
                        {"largeIcon", n.largeIcon},
                        {"fireTime", n.fireTime.toString()},
                        {"data", n.data}});
    }
    const nlohmann::json root = {{"scheduled", std::move(list)}};
    store_.setString(kStoreKey,
                     root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (store_.save()) {
        saveFailing_ = false;
    } else if (!saveFailing_) {
        saveFailing_ = true;
        log_.error("notifications: the reminder schedule could not be saved; it is kept for "
                   "this run only");
    }
}

void StoredNotificationService::endBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0 && unsaved_) {
        unsaved_ = false;
        persist();
    }
}

void StoredNotificationService::openedBy(std::int32_t id) {
    NotificationReport report{id, {}, {}};
    for (const Scheduled& s : scheduled_) {
        if (s.id == id) {
            report.channel = s.channel;
            report.data = s.notification.data;
            break;
        }
    }
    intent_ = std::move(report);
}

void StoredNotificationService::deliverReceived(const NotificationReport& report) {
    if (received_) {
        received_(report);
    }
}

void StoredNotificationService::registerChannel(const NotificationChannel& channel) {
    // As the system's own: a channel registered again under its id replaces the old one,
    // so every return does not add one more.
    ++channelRegistrations_;
    for (NotificationChannel& known : channels_) {
        if (known.id == channel.id) {
            known = channel;
            return;
        }
    }
    channels_.push_back(channel);
}

void StoredNotificationService::send(const OutgoingNotification& notification, std::int32_t id,
                                     std::string_view channel) {
    scheduled_.push_back({id, std::string(channel), notification});
    persist();
}

void StoredNotificationService::cancelScheduled(std::int32_t id) {
    std::erase_if(scheduled_, [id](const Scheduled& s) { return s.id == id; });
    persist();
}

void StoredNotificationService::cancelAllScheduled() {
    ++cancelledAll_;
    scheduled_.clear();
    persist();
}

} // namespace glyph
