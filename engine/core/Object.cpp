/*
 * Gives objects their slots in the handle table and takes them back on destruction. Freed slots
 * are reused before the table grows, and the generation tells the old owner's handles from the new
 * one's.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

detail::SlotTable& Table() { return detail::slotTable; }

}  // namespace

Object::Object() {
    if (detail::heldHandles) {
        detail::heldHandles->push_back(this);
        return;
    }
    GiveHandle();
}

void Object::GiveHandle() {
    // A second call changes nothing, so an object keeps its first handle.
    if (handle_.slot != 0) return;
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

void Object::GiveHandles(const std::vector<Object*>& objects) {
    size_t fresh = 0;
    for (const Object* o : objects) fresh += o->handle_.slot == 0;
    ReserveHandles(fresh);
    for (Object* o : objects) o->GiveHandle();
}

void Object::ReserveHandles(size_t count) {
    auto& t = Table();
    if (count <= t.free.size()) return;
    const size_t need = t.slots.size() + (count - t.free.size());
    // Growth at least doubles: with 100 slots in use at capacity 100, asking for one more reserves
    // 200, so repeated small requests don't copy the table each time.
    if (need > t.slots.capacity()) t.slots.reserve(std::max(need, 2 * t.slots.capacity()));
}

Object::~Object() {
    if (handle_.slot == 0) return;
    auto& t = Table();
    detail::Slot& s = t.slots[handle_.slot];
    s.target = nullptr;
    ++s.gen;
    t.free.push_back(handle_.slot);
}

}  // namespace engine
