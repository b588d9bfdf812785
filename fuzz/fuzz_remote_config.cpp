// The remote-config reader (remote-config.json): any file either reads as values or is
// refused with a reason. It reads exactly the JSON objects, where a number too large for a
// double counts as JSON too: the same keys, each whole number as it stands (saturated to
// 64 bits), anything else as no number.
#include "FuzzCheck.h"

#include "platform/services/LocalAnalytics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <regex>
#include <string>
#include <string_view>

using namespace glyph;
using glyph::fuzz::check;

namespace {

bool numberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// The text with every number the JSON reader finds too large replaced by 0: what the
// remote-config reader must take as JSON. The JSON reader itself judges what overflows.
std::string overflowsAsZero(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        if (text[i] == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                i += text[i] == '\\' ? 1 : 0;
            }
            i = std::min(i + 1, text.size());
        } else if (text[i] == '-' || (text[i] >= '0' && text[i] <= '9')) {
            while (++i < text.size() && numberChar(text[i])) {
            }
            const std::string token(text.substr(start, i - start));
            // The JSON reader stops at an overflow before it sees the rest: "1e400." is
            // no number, so the grammar is asked first.
            static const std::regex number(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?)");
            if (std::regex_match(token, number)) {
                try {
                    (void)nlohmann::json::parse(token);
                } catch (const nlohmann::json::out_of_range&) {
                    out += '0';
                    continue;
                }
            }
        } else {
            ++i;
        }
        out += text.substr(start, i - start);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto values = LocalAnalytics::parseRemoteConfig(text, error);
    if (!values) {
        fuzz::checkPrintableLine(error, "remote-config error");
    }
    // The JSON reader stops at a NUL byte as at the end; the game's reader takes the whole
    // file, where a NUL has no place.
    const bool nul = text.find('\0') != std::string_view::npos;
    const nlohmann::json judged = nlohmann::json::parse(overflowsAsZero(text), nullptr, false);
    const bool object = !nul && !judged.is_discarded() && judged.is_object();
    check(values.has_value() == object, values ? "not JSON read" : "a JSON object refused", error);
    const nlohmann::json plain = nlohmann::json::parse(text, nullptr, false);
    if (nul || plain.is_discarded() || !plain.is_object()) {
        return 0;
    }
    check(values->size() == plain.size(), "keys lost or added");
    for (const auto& [key, value] : plain.items()) {
        const auto it = values->find(key);
        check(it != values->end(), "key lost", key);
        if (value.is_number_unsigned()) {
            const auto expected = static_cast<std::int64_t>(std::min<std::uint64_t>(
                value.get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()));
            check(it->second == expected, "whole number changed", key);
        } else if (value.is_number_integer()) {
            check(it->second == value.get<std::int64_t>(), "whole number changed", key);
        } else if (!value.is_number_float()) {
            check(!it->second, "not a number read as one", key);
        }
    }
    return 0;
}
