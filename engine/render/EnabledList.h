#pragma once

#include "engine/core/Object.h"

#include <algorithm>
#include <vector>

namespace engine {

// The enabled components of one kind, in the order they were enabled. Components add
// themselves in OnEnable and leave in OnDisable; stale handles are dropped on reading.
template <class T>
class EnabledList {
public:
    void Add(T* c) {
        if (std::find(items_.begin(), items_.end(), Ref<T>(c)) == items_.end()) items_.emplace_back(c);
    }
    void Remove(T* c) { std::erase(items_, Ref<T>(c)); }

    template <class Fn>
    void ForEach(Fn&& fn) {
        std::erase_if(items_, [](const Ref<T>& r) { return !r; });
        for (const Ref<T>& r : items_) fn(*r.Get());
    }
    T* First() {
        T* found = nullptr;
        ForEach([&](T& c) {
            if (!found) found = &c;
        });
        return found;
    }

private:
    std::vector<Ref<T>> items_;
};

}  // namespace engine
