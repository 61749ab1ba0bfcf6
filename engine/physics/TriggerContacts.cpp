/*
 * Turns Bullet's contact points into trigger events. Collect builds a sorted list of collider
 * pairs without repeats; Dispatch sends events for the pairs absent from the previous list and
 * keeps the new list for next time. Run Collect before each Dispatch: Dispatch empties current_,
 * so a second one alone would forget the overlaps and let them begin again.
 */
#include "engine/physics/TriggerContacts.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsObjectInfo.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace engine {

namespace {

bool HandleLess(Handle x, Handle y) { return x.slot != y.slot ? x.slot < y.slot : x.gen < y.gen; }

bool Live(const Collider* c) {
    return c && c->isActiveAndEnabled() && !c->gameObject()->isBeingDestroyed();
}

// Sends the overlap to every component of `self`'s object, then of its rigidbody's object.
// Stops as soon as either collider is gone or switched off.
void Deliver(const Ref<Collider>& self, const Ref<Collider>& other) {
    std::vector<Ref<GameObject>> targets{Ref<GameObject>(self->gameObject())};
    // A rigidbody on the collider's own object is left out, or its components would get the event
    // twice.
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != self->gameObject())
        targets.emplace_back(rb->gameObject());
    for (const auto& target : targets) {
        if (!target) continue;
        // The components are listed before the first call and held by Ref, since a handler may add
        // or destroy some while the loop runs.
        std::vector<Ref<Component>> receivers;
        for (Component* c : target->GetComponents<Component>()) receivers.emplace_back(c);
        for (const auto& r : receivers) {
            if (!Live(self.Get()) || !Live(other.Get())) return;
            if (Component* c = r.Get()) c->OnTriggerEnter(*other);
        }
    }
}

}  // namespace

bool TriggerContacts::Less(const Pair& x, const Pair& y) {
    if (!(x.a == y.a)) return HandleLess(x.a, y.a);
    return HandleLess(x.b, y.b);
}

void TriggerContacts::Collect(btDispatcher& dispatcher) {
    current_.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const auto* i0 = PhysicsObjectInfo::Of(m->getBody0());
        const auto* i1 = PhysicsObjectInfo::Of(m->getBody1());
        if (!i0 || !i1 || !(i0->trigger || i1->trigger)) continue;
        // Colliders of one body do not trigger each other. The null test matters: two objects
        // without a body would otherwise compare as the same one.
        if (i0->body && i0->body == i1->body) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // Bullet also keeps points that are close but still apart; a positive distance is a
            // gap, not an overlap.
            if (pt.getDistance() > 0.0f) continue;
            const Collider* c0 = i0->ColliderAt(pt.m_index0);
            const Collider* c1 = i1->ColliderAt(pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            Pair pair{c0->handle(), c1->handle()};
            // The lower handle goes first, so two colliders give the same pair whichever way round
            // Bullet lists them.
            if (HandleLess(pair.b, pair.a)) std::swap(pair.a, pair.b);
            current_.push_back(pair);
        }
    }
    // Sorting brings equal pairs together for unique, and set_difference in Dispatch needs both
    // lists in this order.
    std::sort(current_.begin(), current_.end(), Less);
    current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
}

void TriggerContacts::Dispatch() {
    std::vector<Pair> began;
    std::set_difference(current_.begin(), current_.end(), previous_.begin(), previous_.end(),
                        std::back_inserter(began), Less);
    // Swapped before any handler runs, so a Forget called from one edits the list that the next
    // step is compared with. The loop walks the local list and is not disturbed.
    previous_.swap(current_);
    current_.clear();
    for (const Pair& p : began) {
        Ref<Collider> a, b;
        // A handler earlier in this loop may have destroyed either collider, so handles are
        // resolved only now.
        if (auto* o = dynamic_cast<Collider*>(Object::Resolve(p.a))) a = o;
        if (auto* o = dynamic_cast<Collider*>(Object::Resolve(p.b))) b = o;
        if (!Live(a.Get()) || !Live(b.Get())) continue;
        Deliver(a, b);
        if (Live(a.Get()) && Live(b.Get())) Deliver(b, a);
    }
}

void TriggerContacts::Forget(Handle collider) {
    // Erasing keeps the remaining pairs in order, as set_difference requires.
    std::erase_if(previous_, [&](const Pair& p) { return p.a == collider || p.b == collider; });
}

void TriggerContacts::Clear() {
    previous_.clear();
    current_.clear();
}

}  // namespace engine
