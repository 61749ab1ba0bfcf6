#pragma once

#include "engine/core/Object.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The enabled components of one kind, in the order they were enabled. Components add
// themselves in OnEnable and leave in OnDisable; stale handles are dropped on reading.
// Each entry's index is kept by handle slot, so adding and removing cost the same however many
// are listed; a removal leaves a hole that reading (or too many holes) closes up.
template <class T>
class EnabledList {
public:
    void Add(T* c) {
        if (!c) return;
        const Handle h = HandleOf(c);
        Entry& e = EntryAt(h.slot);
        if (e.place != 0 && e.gen == h.gen) return;
        items_.emplace_back(c);
        e = {h.gen, static_cast<uint32_t>(items_.size())};
    }
    void Remove(T* c) {
        if (!c) return;
        const Handle h = HandleOf(c);
        if (h.slot >= bySlot_.size()) return;
        Entry& e = bySlot_[h.slot];
        if (e.place == 0 || e.gen != h.gen) return;
        items_[e.place - 1].Reset();
        e.place = 0;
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
    // Where the entry of the object in a handle slot is (its index + 1; 0 when not listed), for
    // the generation that slot had. All zero when not listed, so that growing is a clear.
    struct Entry {
        uint32_t gen;
        uint32_t place;
    };

    static Handle HandleOf(const T* c) { return static_cast<const Object*>(c)->handle(); }

    Entry& EntryAt(uint32_t slot) {
        // Twice the handle table's room, which grows ahead of the objects that use it (doubling),
        // so that the stage's first enabling makes room for the copies it places later on.
        if (slot >= bySlot_.size()) bySlot_.resize(std::max<size_t>(slot + 1, 2 * detail::slotTable.slots.capacity()));
        return bySlot_[slot];
    }

    // Drops holes and components freed without leaving, keeping the order.
    void Compact() {
        size_t kept = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            const Ref<T>& r = items_[i];
            if (!r) {
                // Freed without OnDisable: its entry is stale, unless the slot's next object
                // took it since.
                if (const Handle h = r.handle(); h.slot != 0)
                    if (Entry& e = bySlot_[h.slot]; e.place == i + 1 && e.gen == h.gen) e.place = 0;
                continue;
            }
            if (kept != i) {
                bySlot_[r.handle().slot].place = static_cast<uint32_t>(kept + 1);
                items_[kept] = r;
            }
            ++kept;
        }
        items_.resize(kept);
        holes_ = 0;
    }

    std::vector<Ref<T>> items_;
    std::vector<Entry> bySlot_;
    size_t holes_ = 0;
    bool reading_ = false;
};

}  // namespace engine
