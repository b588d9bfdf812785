// The remote-config reader (remote-config.json): any file either reads as values or is
// refused with a reason. A file that is a plain JSON object reads with the same keys, each
// whole number (saturated to 64 bits) as it stands and anything else as no number.
#include "FuzzCheck.h"

#include "platform/services/LocalAnalytics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

using namespace glyph;
using glyph::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto values = LocalAnalytics::parseRemoteConfig(text, error);
    if (!values) {
        fuzz::checkPrintableLine(error, "remote-config error");
    }
    const nlohmann::json plain = nlohmann::json::parse(text, nullptr, false);
    if (plain.is_discarded() || !plain.is_object()) {
        return 0;
    }
    check(values.has_value(), "a JSON object refused", error);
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
