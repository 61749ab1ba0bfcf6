#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsObjectInfo.h"
#include "engine/physics/PhysicsWorld.h"

#include <glm/glm.hpp>

#include <cstdint>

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

    // The transform's version() as it stands: the cheap test run every step.
    uint64_t version() const { return transform_->version(); }
    // Neither the transform nor an ancestor changed since Sync (`version` from version()).
    bool Unchanged(uint64_t version) const { return version == version_; }
    // Follows the transform, whose version() is `version`, if it changed; true when it moved.
    bool Sync(Collider& collider, uint64_t version);
    // The collider's shape parameters or trigger flag changed.
    void Rebuild(Collider& collider);

    const Ref<Collider>& collider() const { return info_.colliders.front(); }
    // The collider's transform as it was made; may be gone (a key, not to be followed).
    const Transform* transform() const { return transform_; }
    size_t index = 0;
    // When the collider was last found under no rigidbody (parents and rigidbodies as they stood).
    uint64_t bodilessAt = ~uint64_t{0};

private:
    void Rebuild(Collider& collider, const Transform::Pose& pose);
    // `pose`: the transform's world pose, `version` its version(), as they stand.
    void Place(Collider& collider, const Transform::Pose& pose, uint64_t version);

    btCollisionWorld& world_;
    const Transform* transform_;  // the collider's own, fixed for its object's life
    Ref<Transform> watched_;      // the same, watched for changes while both live
    PhysicsObjectInfo info_;
    // Held in place: a static comes and goes with its track piece, allocating nothing of Bullet's.
    PhysicsWorld::ShapeStorage shape_;
    btCollisionObject object_;
    uint64_t version_ = 0;
    glm::vec3 scale_{1.0f};
    // What the last Place turned the center with, and the result.
    bool placed_ = false;
    glm::quat placedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 placedCenter_{0.0f};
    glm::vec3 placedScale_{1.0f};
    glm::vec3 offset_{0.0f};
};

}  // namespace engine
