#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* target = nullptr;
    uint32_t gen = 1;
};

struct SlotTable {
    std::vector<Slot> slots{1};
    std::vector<uint32_t> free;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

Object::Object() {
    auto& t = Table();
    uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot].target = this;
    handle_ = {slot, t.slots[slot].gen};
}

Object::~Object() {
    auto& t = Table();
    Slot& s = t.slots[handle_.slot];
    s.target = nullptr;
    ++s.gen;
    t.free.push_back(handle_.slot);
}

Object* Object::Resolve(Handle h) {
    if (h.slot == 0) return nullptr;
    auto& t = Table();
    if (h.slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.slot];
    return s.gen == h.gen ? s.target : nullptr;
}

}  // namespace engine
