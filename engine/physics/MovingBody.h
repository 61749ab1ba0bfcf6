#pragma once

#include "engine/core/Object.h"
#include "engine/physics/PhysicsObjectInfo.h"

#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// The Bullet body of a Rigidbody. Solid colliders make up its shape (one shape placed by an
// offset, or a compound of several); trigger colliders are separate objects that follow it.
class MovingBody {
public:
    MovingBody(Rigidbody& rb, const std::vector<Collider*>& colliders, btDiscreteDynamicsWorld& world, float dt);
    ~MovingBody();
    MovingBody(const MovingBody&) = delete;
    MovingBody& operator=(const MovingBody&) = delete;

    // Follows a transform a script moved: a kinematic body goes there, a dynamic one teleports.
    // Returns false when the body must be rebuilt (a collider moved on the body, a new scale).
    bool SyncFromTransform(Rigidbody& rb);
    // Velocities set and forces added since the last step.
    void ApplyInputs(Rigidbody& rb);
    // After the step: the dynamic pose to the transform, frozen axes restored.
    void WriteBack(Rigidbody& rb);

    const Ref<Rigidbody>& rigidbody() const { return info_.body; }
    // Every collider the body was built from, triggers included.
    std::vector<Ref<Collider>> colliders() const;
    size_t index = 0;

private:
    struct Part {
        Ref<Collider> collider;
        uint64_t relativeVersion = 0;
        // On a child object: moving it relative to the body changes the shape.
        bool child = false;
    };
    struct Follower {
        PhysicsObjectInfo info;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;
        btTransform local;
        btMatrix3x3 frozenBasis;  // of the frozen rotation times local
        btVector3 frozenOffset;   // local's origin turned by the frozen rotation
    };

    void PlaceFollowers(const btTransform& objectPose);
    void WriteBackFrozen(Rigidbody& rb);
    // Where the frozen axes go back to, with the bases that rotation gives.
    void Freeze(const glm::vec3& position, const glm::quat& rotation);

    btDiscreteDynamicsWorld& world_;
    PhysicsObjectInfo info_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<std::unique_ptr<Follower>> followers_;
    std::vector<Part> parts_;
    // Body frame in the object's frame (the single shape's place; identity for a compound).
    btTransform offset_;
    btTransform offsetInverse_;  // offset_.inverse(), set with it
    uint64_t version_ = 0;
    glm::vec3 scale_{1.0f};
    bool kinematic_ = false;
    unsigned constraints_ = 0;
    glm::vec3 frozenPosition_{0.0f};
    btMatrix3x3 frozenBasis_;      // of the rotation frozen
    btMatrix3x3 frozenBodyBasis_;  // frozenBasis_ times offset_'s
    btVector3 frozenOffset_;       // offset_'s origin turned by frozenBasis_
};

}  // namespace engine
