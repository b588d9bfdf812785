#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// A persistent store of string values by string key (the game's stored settings).
// Writes are visible to reads at once; save() makes them durable.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // The stored value, or `defaultValue` when the key is absent.
    virtual std::string getString(std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;
    // Flushes every change to durable storage. False (with an error line) if that failed.
    virtual bool save() = 0;
    // Every key, in ascending byte order (the dump lists them).
    virtual std::vector<std::string> keys() const = 0;
};

} // namespace glyph
