#pragma once

#include <cstddef>
#include <limits>
#include <vector>

namespace engine {

// Nodes of a node-based map, made ahead and kept as entries leave, so that an entry added in a
// busy frame needs no allocation.
template <class Map>
class MapNodePool {
public:
    using Key = typename Map::key_type;

    // Keeps at most `keep` nodes of entries that leave; the rest are freed.
    explicit MapNodePool(size_t keep = std::numeric_limits<size_t>::max()) : keep_(keep) {}

    // Makes `count` nodes now; `keyOf(i)` gives each a distinct key (replaced when it is used).
    template <class KeyOf>
    void Make(size_t count, KeyOf keyOf) {
        Map made;
        made.reserve(count);
        for (size_t i = 0; i < count; ++i) made.try_emplace(keyOf(i));
        spare_.reserve(spare_.size() + made.size());
        while (!made.empty()) spare_.push_back(made.extract(made.begin()));
    }

    // Adds `key`, which `map` must not hold, in a kept node when there is one: its value is then
    // what the node held last, for the caller to set.
    typename Map::iterator Insert(Map& map, const Key& key) {
        if (spare_.empty()) return map.try_emplace(key).first;
        auto node = std::move(spare_.back());
        spare_.pop_back();
        node.key() = key;
        return map.insert(std::move(node)).position;
    }

    // Takes the entry out of `map`, keeping its node.
    void Forget(Map& map, typename Map::iterator it) {
        if (spare_.size() < keep_) spare_.push_back(map.extract(it));
        else map.erase(it);
    }

private:
    size_t keep_;
    std::vector<typename Map::node_type> spare_;
};

}  // namespace engine
