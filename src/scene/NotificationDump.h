#pragma once

#include <nlohmann/json.hpp>

namespace glyph {

class StoredNotificationService;

// The reminders as the dump shows them: {"channel", "scheduled": [{"id", "title", "text",
// "fireTime"}], "cancelledAll", "sessionFlag"}. Without a stored service, an empty schedule.
nlohmann::json notificationsDump(const StoredNotificationService* service);

} // namespace glyph
