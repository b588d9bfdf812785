#include "platform/services/StoredNotificationService.h"

#include "platform/core/Log.h"
#include "platform/services/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace glyph {

namespace {

// A stored schedule is an object holding an array of flat objects: anything nested deeper
// was not written by this service, and is refused before it costs more memory.
constexpr int kMaxDepth = 4;

// The `count` decimal digits of `text` at `at` as a number, or -1.
int digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

// "YYYY-MM-DD HH:MM:SS" exactly, as LocalDateTime::toString writes it, and a real date.
std::optional<LocalDateTime> parseDateTime(std::string_view text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    LocalDateTime t{digits(text, 0, 4),  digits(text, 5, 2),  digits(text, 8, 2),
                    digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2)};
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysIn(t.year, t.month) ||
        t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 ||
        t.second > 59) {
        return std::nullopt;
    }
    return t;
}

// A notification id: a whole JSON number in the 32-bit range. A fraction, an exponent or
// a value out of range is refused, never cast.
std::int32_t parseId(const nlohmann::json& value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(hi)) {
            return static_cast<std::int32_t>(u);
        }
    } else if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        if (i >= lo && i <= hi) {
            return static_cast<std::int32_t>(i);
        }
    }
    throw std::runtime_error("id " + value.dump() + " is not a 32-bit whole number");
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
    if (text.size() > kMaxStoredBytes) {
        log_.error("notifications: the stored schedule is " + std::to_string(text.size()) +
                   " bytes, more than a schedule can be (" + std::to_string(kMaxStoredBytes) +
                   "); it was dropped unread");
        return;
    }
    try {
        // A JSON text holds no raw NUL; the parser would end the text there.
        if (text.find('\0') != std::string::npos) {
            throw std::runtime_error("a NUL byte in the text");
        }
        const auto shallow = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > kMaxDepth) {
                throw std::runtime_error("nested deeper than a schedule");
            }
            return true;
        };
        const nlohmann::json root = nlohmann::json::parse(text, shallow);
        const nlohmann::json& list = root.at("scheduled");
        if (!list.is_array()) {
            throw std::runtime_error("scheduled is not a list");
        }
        std::vector<Scheduled> loaded;
        for (const nlohmann::json& item : list) {
            Scheduled s;
            s.id = parseId(item.at("id"));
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
        return;
    }
    if (scheduled_.size() > kMostKeptAtStart) {
        const std::size_t stored = scheduled_.size();
        scheduled_.erase(scheduled_.begin(),
                         scheduled_.end() - static_cast<std::ptrdiff_t>(kMostKeptAtStart));
        log_.info("notifications: " + std::to_string(stored) + " stored reminders, the newest " +
                  std::to_string(kMostKeptAtStart) + " kept");
        persist();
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
    // A save that fails is the store's to report (it says why, or said at its start that it
    // keeps this run in memory); a second line here would only repeat it.
    store_.save();
}

void StoredNotificationService::endBatch() {
    // With two begins and one send, the first end lowers the depth to 1 and writes nothing, the
    // second reaches 0 and writes once. An end without a begin is ignored.
    if (batchDepth_ > 0 && --batchDepth_ == 0 && unsaved_) {
        unsaved_ = false;
        persist();
    }
}

void StoredNotificationService::openedBy(std::int32_t id) {
    NotificationReport report{id, {}, {}};
    for (const Scheduled& s : scheduled_) {
        // Ids can repeat, so the earliest entry in the list decides the channel and data.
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
