#include "platform/services/LocalAnalytics.h"

#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Time.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace glyph {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether `s` is a number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view s) {
    std::size_t i = s.starts_with('-') ? 1 : 0;
    // Moves i past a run of digits and returns its length; 0 means a required digit is missing.
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
        }
        return i - start;
    };
    const std::size_t whole = i;
    const std::size_t wholeDigits = digits();
    // "0" and "-0" pass; "0123" has four whole digits starting with 0 and is refused.
    if (wholeDigits == 0 || (wholeDigits > 1 && s[whole] == '0')) {
        return false;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (digits() == 0) {
            return false;
        }
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        if (digits() == 0) {
            return false;
        }
    }
    // Anything left over, as in "1-2", means the text is not one number.
    return i == s.size();
}

// The JSON reader refuses a number beyond a double (1e400) outright, and reads a whole
// number beyond 64 bits as a double. Both are rewritten first: a whole number saturates,
// any other number too large becomes null, which reads as no whole number. What is no JSON
// number (0123, 1.e999) stays as it is, for the reader to refuse.
std::string tameNumbers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Strings are copied untouched, so digits inside a key or value are never rewritten.
        if (c == '"') {
            const std::size_t start = i++;
            while (i < text.size() && text[i] != '"') {
                // A backslash takes the next character with it, so \" does not end the string.
                // That can step past the end of a cut-off text, hence the min() below.
                i += text[i] == '\\' ? 2 : 1;
            }
            i = std::min(i + 1, text.size());
            out.append(text.substr(start, i - start));
            continue;
        }
        if (c != '-' && !isDigit(c)) {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::size_t start = i++;
        bool whole = true;
        while (i < text.size() && (isDigit(text[i]) || text[i] == '.' || text[i] == 'e' ||
                                   text[i] == 'E' || text[i] == '+' || text[i] == '-')) {
            // A leading minus was consumed before the loop, so -12 still counts as whole, while
            // 1.5 and 1e3 do not.
            whole = whole && isDigit(text[i]);
            ++i;
        }
        const std::string lexeme(text.substr(start, i - start));
        const bool number = isJsonNumber(lexeme);
        if (number && whole) {
            std::int64_t v = 0;
            const auto [end, ec] = std::from_chars(lexeme.data(), lexeme.data() + lexeme.size(), v);
            // 9223372036854775808 is one too large for the signed type and is written out as
            // 9223372036854775807.
            if (ec == std::errc::result_out_of_range) {
                const bool negative = lexeme[0] == '-';
                out += std::to_string(negative ? std::numeric_limits<std::int64_t>::min()
                                               : std::numeric_limits<std::int64_t>::max());
                continue;
            }
        } else if (number) {
            errno = 0;
            char* end = nullptr;
            const double v = std::strtod(lexeme.c_str(), &end);
            // Underflow (1e-400) may set ERANGE too, but its result is not infinite, so that
            // number is copied as it stands.
            if (errno == ERANGE && std::isinf(v) && end == lexeme.c_str() + lexeme.size()) {
                out += "null";
                continue;
            }
        }
        out += lexeme;
    }
    return out;
}

// The file is read on the frame that fetches: a FIFO there would stop the game until someone
// writes to it, and /dev/zero would fill the memory. Only a regular file is read (opened
// without blocking and without following a link, then checked), and only up to a bound far
// above any set of remote values. False with nothing in `why` when there is no file.
bool readRemoteConfigFile(const std::filesystem::path& path, std::string& text, std::string& why) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        why = err == ENOENT ? "" : err == ELOOP ? "it is not a regular file" : std::strerror(err);
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
        return false;
    }
    constexpr std::size_t kMax = LocalAnalytics::kMaxRemoteConfigBytes;
    if (static_cast<std::uintmax_t>(st.st_size) > kMax) {
        why = "it is larger than 1 MiB";
        return false;
    }
    // Read to the bound whatever the size said: the file may grow while it is read.
    text.resize(kMax + 1);
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            why = std::strerror(errno);
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got > kMax) {
        why = "it is larger than 1 MiB";
        return false;
    }
    text.resize(got);
    return true;
}

} // namespace

LocalAnalytics::LocalAnalytics(Config config, const Time& clock, Log& log,
                               std::shared_ptr<MainThreadDispatcher> dispatcher)
    : config_(std::move(config)), clock_(clock), log_(log), dispatcher_(std::move(dispatcher)) {
    if (!config_.dataDir.empty()) {
        const std::filesystem::path dir(config_.dataDir);
        journal_.emplace((dir / kEventsFileName).string(), (dir / kOldEventsFileName).string(),
                         config_.eventsFileBytes);
    }
}

LocalAnalytics::~LocalAnalytics() {
    // Destroying a std::thread that is still joinable would end the program.
    if (worker_.joinable()) {
        worker_.join();
    }
}

// Both paths capture the callback and the status by value and never `this`, so the posted job does
// not depend on this object. On the worker path `done` runs off the caller's thread. The
// dispatcher is used only for NextFrame and must be set then.
void LocalAnalytics::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
    DependencyStatus status;
    if (config_.failStartup) {
        status = {kUnavailableCode, kUnavailableName};
    }
    if (config_.completion == Completion::NextFrame) {
        dispatcher_->post([done = std::move(done), status] { done(status); });
        return;
    }
    // Assigning over a joinable thread would end the program, so a second check first waits until
    // the callback of the previous one has returned.
    if (worker_.joinable()) {
        worker_.join();
    }
    worker_ = std::thread([done = std::move(done), status] { done(status); });
}

void LocalAnalytics::logEvent(std::string_view name, std::span<const AnalyticsParameter> params) {
    AnalyticsEvent event;
    event.t = std::round(clock_.realTime * 1e9) / 1e9;
    event.name = std::string(name);
    event.params.assign(params.begin(), params.end());
    if (journal_) {
        nlohmann::json line = {{"t", event.t}, {"name", event.name}};
        line["params"] = nlohmann::json::object();
        for (const auto& p : event.params) {
            line["params"][p.name] = p.value;
        }
        const std::string text =
            line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        std::string why;
        if (!journal_->append(text, why) && !writeFailed_) {
            writeFailed_ = true;
            log_.error("analytics: cannot write " + journal_->path() + ": " + why);
        }
    }
    events_.push_back(std::move(event));
}

void LocalAnalytics::setDefaults(std::map<std::string, std::int64_t> defaults, Done done) {
    // The new defaults replace the old set; nothing is merged.
    defaults_.clear();
    for (auto& [key, value] : defaults) {
        defaults_.emplace(key, value);
    }
    if (done) {
        done();
    }
}

void LocalAnalytics::setConfigSettings(RemoteConfigSettings settings, Done done) {
    settings_ = settings;
    if (done) {
        done();
    }
}

void LocalAnalytics::fetch(std::chrono::seconds /*cacheExpiry*/, Done done) {
    // Read fresh on every fetch: the file is the maker's console, nothing is cached.
    fetched_.reset();
    if (!config_.dataDir.empty()) {
        const std::filesystem::path path =
            std::filesystem::path(config_.dataDir) / kRemoteConfigFileName;
        std::string text;
        std::string error;
        if (!readRemoteConfigFile(path, text, error)) {
            if (!error.empty()) {
                log_.error("analytics: cannot read " + path.string() + ": " + error);
            }
        } else if (auto values = parseRemoteConfig(text, error)) {
            fetched_ = std::move(values);
        } else {
            log_.error("analytics: " + path.string() + " is not valid JSON: " + error);
        }
    }
    if (done) {
        done();
    }
}

void LocalAnalytics::activate(std::function<void(bool activated)> done) {
    const bool activated = fetched_.has_value();
    if (fetched_) {
        active_ = std::move(*fetched_);
        // A moved-from optional still holds a value; without the reset a second activate() would
        // report true and install the moved-from map.
        fetched_.reset();
    }
    if (done) {
        done(activated);
    }
}

std::optional<std::int64_t> LocalAnalytics::getLong(std::string_view key) const {
    // An active key hides its default even when its value is no whole number: with 1.5 in the file
    // the result is empty, not the default. A key in neither map gives 0.
    if (const auto it = active_.find(key); it != active_.end()) {
        return it->second;
    }
    if (const auto it = defaults_.find(key); it != defaults_.end()) {
        return it->second;
    }
    return 0;
}

std::optional<LocalAnalytics::Values> LocalAnalytics::parseRemoteConfig(std::string_view text,
                                                                        std::string& error) {
    // The reader takes a NUL byte for the end of the text, so a valid object with junk after
    // a NUL would pass as the whole file. JSON has no place for one, not even in a string.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = "a NUL byte at offset " + std::to_string(nul);
        return std::nullopt;
    }
    const nlohmann::json j = nlohmann::json::parse(tameNumbers(text), nullptr, false);
    if (j.is_discarded()) {
        error = "cannot be parsed";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "not an object of keys and values";
        return std::nullopt;
    }
    Values values;
    for (const auto& [key, value] : j.items()) {
        std::optional<std::int64_t> whole;
        if (value.is_number_integer()) {
            whole = value.is_number_unsigned()
                        ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                              value.get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()))
                        : value.get<std::int64_t>();
        }
        values.emplace(key, whole);
    }
    return values;
}

} // namespace glyph
