/*
 * Reads and edits touch one in-memory map, and a save copies that whole map over a second one, so
 * a difference between the two shows edits not yet saved.
 */
#pragma once

// A key-value store for tests that keeps what was last saved beside the live values, and
// counts the saves.

#include "platform/services/KeyValueStore.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace glyph::test {

class CommitStore : public KeyValueStore {
public:
    std::string getString(std::string_view key, std::string_view def) const override {
        auto it = live.find(key);
        // A key stored with an empty value returns that empty value, not def.
        return it == live.end() ? std::string(def) : it->second;
    }
    void setString(std::string_view key, std::string_view value) override {
        live[std::string(key)] = value;
    }
    bool hasKey(std::string_view key) const override { return live.find(key) != live.end(); }
    // Erasing by string_view needs C++23, hence the temporary string; an absent key is a no-op.
    void deleteKey(std::string_view key) override { live.erase(std::string(key)); }
    void deleteAll() override { live.clear(); }
    bool save() override {
        // Replaces rather than merges, so keys deleted since the last save vanish here too.
        committed = live;
        ++saves;
        return true;
    }
    std::vector<std::string> keys() const override {
        std::vector<std::string> out;
        for (const auto& kv : live) {
            out.push_back(kv.first);
        }
        return out;
    }

    // The transparent std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> live;
    std::map<std::string, std::string, std::less<>> committed;
    int saves = 0;
};

} // namespace glyph::test
