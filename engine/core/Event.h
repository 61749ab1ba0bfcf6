#pragma once

#include "engine/core/Object.h"

#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace engine {

// A multicast list of (object, operation) subscribers.
// - Two subscribers are equal when object and operation are equal; a pair added twice is
//   called twice.
// - Remove takes away the most recently added equal copy.
// - A raise calls the list as it stood when the raise began, in order of addition; adding or
//   removing during a raise affects the next raise only. Raising an empty list does nothing.
// - A subscriber whose object has been destroyed is skipped, never called.
template <class... Args>
class Event {
public:
    template <class T, class C>
    void Add(T* obj, void (C::*op)(Args...)) {
        Mutable().push_back(Make(obj, op));
    }
    template <class T, class C>
    void Remove(T* obj, void (C::*op)(Args...)) {
        RemoveLatest(Make(obj, op));
    }
    // Static functions as subscribers, equal when the function is.
    void Add(void (*fn)(Args...)) { Mutable().push_back(MakeFree(fn)); }
    void Remove(void (*fn)(Args...)) { RemoveLatest(MakeFree(fn)); }

    void Raise(Args... args) const {
        if (empty()) return;
        // Shared, not copied: a change during the raise copies the list first (see Mutable).
        const std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
        for (const Entry& e : *snapshot) {
            if (e.bound && !Object::Resolve(e.target)) continue;
            e.call(args...);
        }
    }

    void Clear() {
        if (!empty()) Mutable().clear();
    }
    size_t size() const { return entries_ ? entries_->size() : 0; }
    bool empty() const { return size() == 0; }
    // Removes every subscriber of a given object.
    void RemoveAll(const Object* obj) {
        if (empty()) return;
        std::erase_if(Mutable(), [&](const Entry& e) { return e.bound && e.target == obj->handle(); });
    }

private:
    struct Entry {
        bool bound = false;
        Handle target;
        std::type_index opType = typeid(void);
        unsigned char opBytes[2 * sizeof(void*)] = {};
        std::function<void(Args...)> call;

        bool Same(const Entry& o) const {
            return bound == o.bound && target == o.target && opType == o.opType &&
                   std::memcmp(opBytes, o.opBytes, sizeof(opBytes)) == 0;
        }
    };

    template <class T, class C>
    static Entry Make(T* obj, void (C::*op)(Args...)) {
        static_assert(std::is_base_of_v<Object, T>, "subscribers are engine objects");
        static_assert(sizeof(op) <= sizeof(Entry::opBytes));
        Entry e;
        e.bound = true;
        e.target = static_cast<Object*>(obj)->handle();
        e.opType = typeid(op);
        std::memcpy(e.opBytes, &op, sizeof(op));
        Handle h = e.target;
        e.call = [h, op](Args... a) {
            if (Object* o = Object::Resolve(h)) (static_cast<C*>(static_cast<T*>(o))->*op)(a...);
        };
        return e;
    }
    static Entry MakeFree(void (*fn)(Args...)) {
        Entry e;
        e.opType = typeid(fn);
        std::memcpy(e.opBytes, &fn, sizeof(fn));
        e.call = fn;
        return e;
    }

    // The list to change: a raise under way (or a copy of the event) keeps the one it holds.
    std::vector<Entry>& Mutable() {
        if (!entries_) entries_ = std::make_shared<std::vector<Entry>>();
        else if (entries_.use_count() > 1) entries_ = std::make_shared<std::vector<Entry>>(*entries_);
        return *entries_;
    }
    void RemoveLatest(const Entry& key) {
        if (empty()) return;
        auto& entries = Mutable();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->Same(key)) {
                entries.erase(std::next(it).base());
                return;
            }
        }
    }

    std::shared_ptr<std::vector<Entry>> entries_;
};

}  // namespace engine
