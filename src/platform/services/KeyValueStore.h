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

    // The stored value, or `defaultValue` when the key is absent (a file store also counts
    // a key absent whose stored row it could not use).
    virtual std::string getString(std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;
    // Flushes every change to durable storage. False if they are not durable: the write
    // failed (an error line says why; the changes stay and the next save retries them) or
    // the store keeps them in memory only (said once, when it was opened).
    virtual bool save() = 0;
    // Every key, in ascending byte order (the dump lists them).
    virtual std::vector<std::string> keys() const = 0;
};

} // namespace glyph
