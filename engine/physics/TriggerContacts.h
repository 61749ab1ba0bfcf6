#pragma once

#include "engine/core/Object.h"

#include <vector>

class btDispatcher;

namespace engine {

class Collider;

// Overlaps between a trigger and another collider, step to step. Collect reads the contacts
// Bullet found in the last step; Dispatch then sends OnTriggerEnter for the overlaps that
// began, to the components of both objects (and of a rigidbody object above a child collider).
class TriggerContacts {
public:
    void Collect(btDispatcher& dispatcher);
    void Dispatch();
    // The collider left the world: a later overlap begins anew.
    void Forget(Handle collider);
    void Clear();

private:
    struct Pair {
        Handle a, b;
        bool operator==(const Pair&) const = default;
    };
    static bool Less(const Pair& x, const Pair& y);

    std::vector<Pair> previous_;
    std::vector<Pair> current_;
};

}  // namespace engine
