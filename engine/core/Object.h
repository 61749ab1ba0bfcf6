#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

// A slot and a generation. Slot 0 is empty; destroying the target bumps the generation,
// so a stale handle reads empty instead of dangling.
struct Handle {
    uint32_t slot = 0;
    uint32_t gen = 0;
    bool operator==(const Handle&) const = default;
};

class Object;

namespace detail {

struct Slot {
    Object* target = nullptr;
    uint32_t gen = 1;
};

struct SlotTable {
    std::vector<Slot> slots{1};
    std::vector<uint32_t> free;
};

inline SlotTable slotTable;

// Set while objects are made that nothing may refer to yet (see Object::GiveHandle).
inline std::vector<Object*>* heldHandles = nullptr;

}  // namespace detail

// Base of everything a Ref can point at (scene objects and components).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }

    // Engine internals. While `list` is open, new objects take no slot (a Ref to one reads
    // empty) and are appended to it; GiveHandle later takes the slot the constructor would
    // have taken, so objects built ahead get the same handles as if made at that moment.
    static void HoldHandles(std::vector<Object*>* list) { detail::heldHandles = list; }
    void GiveHandle();
    // GiveHandle for each in turn, the table grown once.
    static void GiveHandles(const std::vector<Object*>& objects);
    // Makes room for `count` more handles now, so that giving them later grows no table.
    static void ReserveHandles(std::size_t count);

    // Inline: every Ref dereference comes through here.
    static Object* Resolve(Handle h) {
        const auto& slots = detail::slotTable.slots;
        if (h.slot == 0 || h.slot >= slots.size()) return nullptr;
        const detail::Slot& s = slots[h.slot];
        return s.gen == h.gen ? s.target : nullptr;
    }

private:
    Handle handle_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        Object* o = Object::Resolve(handle_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { handle_ = {}; }
    Handle handle() const { return handle_; }

    // Engine internals. While `list` is open, new objects take no slot (a Ref to one reads
    // empty) and are appended to it; GiveHandle later takes the slot the constructor would
    // have taken, so objects built ahead get the same handles as if made at that moment.
    static void HoldHandles(std::vector<Object*>* list) { detail::heldHandles = list; }
    void GiveHandle();

private:
    Handle handle_;
};

}  // namespace engine
