#pragma once

#include "engine/core/MapNodePool.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

// The enabled components of one kind, in the order they were enabled. Components add
// themselves in OnEnable and leave in OnDisable; stale handles are dropped on reading.
// Each entry's index is kept by handle, so adding and removing cost the same however many
// are listed; a removal leaves a hole that reading (or too many holes) closes up.
template <class T>
class EnabledList {
public:
    EnabledList() {
        // Made ahead, so a stage's first pieces can be listed without allocating.
        pool_.Make(kSpareMade, [](size_t i) { return static_cast<uint64_t>(i); });
    }
    void Add(T* c) {
        if (!c) return;
        const uint64_t key = Key(c);
        if (index_.contains(key)) return;
        pool_.Insert(index_, key)->second = items_.size();
        items_.emplace_back(c);
    }
    void Remove(T* c) {
        if (!c) return;
        auto it = index_.find(Key(c));
        if (it == index_.end()) return;
        items_[it->second].Reset();
        pool_.Forget(index_, it);
        if (++holes_ > kHolesKept && holes_ * 2 > items_.size() && !reading_) Compact();
    }

    template <class Fn>
    void ForEach(Fn&& fn) {
        if (!reading_) Compact();
        // A callback may add or remove entries: those removed are skipped, those added wait.
        const bool outer = !reading_;
        reading_ = true;
        const size_t n = items_.size();
        for (size_t i = 0; i < n && i < items_.size(); ++i)
            if (T* c = items_[i].Get()) fn(*c);
        if (outer) reading_ = false;
    }
    T* First() {
        T* found = nullptr;
        ForEach([&](T& c) {
            if (!found) found = &c;
        });
        return found;
    }
    // Listed entries, holes and stale handles included (tests).
    size_t slots() const { return items_.size(); }

private:
    static constexpr size_t kHolesKept = 64;

    static uint64_t Key(Handle h) { return (static_cast<uint64_t>(h.slot) << 32) | h.gen; }
    static uint64_t Key(const T* c) { return Key(static_cast<const Object*>(c)->handle()); }

    // Drops holes and components freed without leaving, keeping the order.
    void Compact() {
        size_t kept = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            const Ref<T>& r = items_[i];
            if (!r) {
                // Freed without OnDisable: its key is stale.
                if (r.handle().slot != 0)
                    if (auto it = index_.find(Key(r.handle())); it != index_.end()) pool_.Forget(index_, it);
                continue;
            }
            if (kept != i) {
                index_[Key(r.handle())] = kept;
                items_[kept] = r;
            }
            ++kept;
        }
        items_.resize(kept);
        holes_ = 0;
    }

    using Index = std::unordered_map<uint64_t, size_t>;
    static constexpr size_t kSpareMade = 256, kSpareKept = 1024;

    std::vector<Ref<T>> items_;
    Index index_;
    // Nodes of those that left, reused by those that come (pieces come and go all run long).
    MapNodePool<Index> pool_{kSpareKept};
    size_t holes_ = 0;
    bool reading_ = false;
};

}  // namespace engine
