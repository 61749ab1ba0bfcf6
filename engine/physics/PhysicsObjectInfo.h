#pragma once

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <vector>

namespace engine {

// Collision filter groups. Static pairs, kinematic-static and kinematic-kinematic solid
// pairs never meet; triggers meet everything that moves or belongs to a body.
enum PhysicsGroup : int {
    kDynamicGroup = 1,
    kKinematicGroup = 2,
    kStaticGroup = 4,
    kStaticTriggerGroup = 8,
    kBodyTriggerGroup = 16,
};
constexpr int kDynamicMask = kDynamicGroup | kKinematicGroup | kStaticGroup | kStaticTriggerGroup | kBodyTriggerGroup;
constexpr int kKinematicMask = kDynamicGroup | kStaticTriggerGroup | kBodyTriggerGroup;
constexpr int kStaticMask = kDynamicGroup | kBodyTriggerGroup;
constexpr int kStaticTriggerMask = kDynamicGroup | kKinematicGroup | kBodyTriggerGroup;
constexpr int kBodyTriggerMask = kDynamicMask;

// What a Bullet object stands for (its user pointer).
struct PhysicsObjectInfo {
    // One collider, or one per child of a compound shape.
    std::vector<Ref<Collider>> colliders;
    Ref<Rigidbody> body;
    bool trigger = false;
    // False for a body without solid colliders (it collides with nothing).
    bool solid = true;

    Collider* ColliderAt(int child) const {
        if (colliders.size() == 1) return colliders[0].Get();
        if (child < 0 || static_cast<size_t>(child) >= colliders.size()) return nullptr;
        return colliders[static_cast<size_t>(child)].Get();
    }
    static const PhysicsObjectInfo* Of(const btCollisionObject* o) {
        return o ? static_cast<const PhysicsObjectInfo*>(o->getUserPointer()) : nullptr;
    }
};

}  // namespace engine
