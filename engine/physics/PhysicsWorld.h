#pragma once

#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <variant>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;

namespace engine {

struct RaycastHit;

// The Bullet world: broadphase, dispatcher, solver. Static objects keep their bounds until
// moved (callers update them), so a step only touches what moves.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    btDiscreteDynamicsWorld& world() { return *world_; }
    btCollisionDispatcher& dispatcher() { return *dispatcher_; }

    // Exactly one Bullet step of `dt`.
    void Step(float dt);
    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& g);
    // Closest solid, enabled collider on a layer of `mask` along the segment; triggers are skipped.
    bool Raycast(const glm::vec3& from, const glm::vec3& to, uint32_t mask, RaycastHit* hit) const;

    static std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& shape);
    // The same shape made in `storage` (whatever it held is destroyed): no allocation.
    using ShapeStorage = std::variant<std::monostate, btBoxShape, btSphereShape, btCapsuleShape, btCapsuleShapeX, btCapsuleShapeZ>;
    static btCollisionShape& BuildShape(const ColliderShape& shape, ShapeStorage& storage);

private:
    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
};

}  // namespace engine
