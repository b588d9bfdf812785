#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace glyph {

// A map that enumerates its entries in the order they were added. The merge recipes rely
// on it: the first line of the merge table that matches wins.
template <class K, class V> class OrderedMap {
public:
    using Entry = std::pair<K, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    // Adds the entry unless the key is already there; the first entry for a key stays.
    bool tryAdd(const K& key, V value) {
        auto [it, inserted] = index_.try_emplace(key, entries_.size());
        if (!inserted) {
            return false;
        }
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    bool contains(const K& key) const { return index_.count(key) != 0; }
    // The value for `key`, or nullptr.
    const V* find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    const Entry& entry(std::size_t i) const { return entries_[i]; }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

private:
    std::vector<Entry> entries_;
    std::unordered_map<K, std::size_t> index_;
};

} // namespace glyph
