/*
 * Maps each pair of touch device and finger to a small pointer id, handed out by Down and freed by
 * Up.
 */
#include "engine/platform/FingerPointers.h"

#include <set>

namespace engine {

int FingerPointers::Down(int64_t device, int64_t finger) {
    if (const int id = Find(device, finger); id >= 0) return id;
    std::set<int> used;
    for (const auto& [key, id] : ids_) used.insert(id);
    // Takes the lowest free id: with 1 and 2 held, lifting 1 gives the next finger 1 while the
    // other keeps 2.
    int id = kFirstId;
    while (used.count(id)) ++id;
    ids_[{device, finger}] = id;
    return id;
}

int FingerPointers::Find(int64_t device, int64_t finger) const {
    auto it = ids_.find({device, finger});
    return it == ids_.end() ? -1 : it->second;
}

int FingerPointers::Up(int64_t device, int64_t finger) {
    auto it = ids_.find({device, finger});
    if (it == ids_.end()) return -1;
    const int id = it->second;
    ids_.erase(it);
    return id;
}

}  // namespace engine
