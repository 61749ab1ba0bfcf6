#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsObjectInfo.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

class btCollisionObject;
class btCollisionShape;
class btCollisionWorld;

namespace engine {

class Collider;

// The Bullet object of a collider without a rigidbody: fixed in the world, moved only when a
// script moves its transform.
class StaticShape {
public:
    StaticShape(Collider& collider, btCollisionWorld& world);
    ~StaticShape();
    StaticShape(const StaticShape&) = delete;
    StaticShape& operator=(const StaticShape&) = delete;

    // The cheap test run every step: neither the transform nor an ancestor changed since Sync.
    bool Unchanged() const { return transform_->version() == version_; }
    // Follows the transform if it changed (or always, when `force`); true when it moved.
    bool Sync(Collider& collider, bool force);
    // The collider's shape parameters or trigger flag changed.
    void Rebuild(Collider& collider);

    const Ref<Collider>& collider() const { return info_.colliders.front(); }
    // The collider's transform as it was made; may be gone (a key, not to be followed).
    const Transform* transform() const { return transform_; }
    size_t index = 0;
    // When the collider was last found under no rigidbody (parents and rigidbodies as they stood).
    uint64_t bodilessAt = ~uint64_t{0};

private:
    // `version`: the transform's version() as it stands.
    void Place(Collider& collider, uint64_t version);

    btCollisionWorld& world_;
    const Transform* transform_;  // the collider's own, fixed for its object's life
    Ref<Transform> watched_;      // the same, watched for changes while both live
    PhysicsObjectInfo info_;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;
    uint64_t version_ = 0;
    glm::vec3 scale_{1.0f};
};

}  // namespace engine
