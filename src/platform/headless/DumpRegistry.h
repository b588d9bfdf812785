#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace glyph {

// Named parts of the headless dump. Whoever owns a piece of state (the game's managers, the
// backend's services) adds a contributor once; the dump calls each one and stores what it
// wrote under its name. Header-only so the composition root can register without linking
// the headless backend.
class DumpRegistry {
public:
    using Contributor = std::function<void(nlohmann::json& out)>;

    // A second contributor under the same name replaces the first.
    void add(std::string name, Contributor contributor) {
        for (auto& entry : entries_) {
            if (entry.first == name) {
                entry.second = std::move(contributor);
                return;
            }
        }
        entries_.emplace_back(std::move(name), std::move(contributor));
    }
    void remove(const std::string& name) {
        std::erase_if(entries_, [&](const auto& entry) { return entry.first == name; });
    }
    bool contains(const std::string& name) const {
        for (const auto& entry : entries_) {
            if (entry.first == name) {
                return true;
            }
        }
        return false;
    }
    const std::vector<std::pair<std::string, Contributor>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, Contributor>> entries_;
};

} // namespace glyph
