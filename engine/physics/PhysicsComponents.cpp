/*
 * Enters the physics component types in the shared TypeRegistry under string names; the box,
 * sphere and capsule also name Collider as a second type, and Collider itself goes in before them.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsComponents() {
    auto& r = TypeRegistry::Instance();
    r.Register<Collider>("Collider");
    r.Register<BoxCollider, Collider>("BoxCollider");
    r.Register<SphereCollider, Collider>("SphereCollider");
    r.Register<CapsuleCollider, Collider>("CapsuleCollider");
    r.Register<Rigidbody>("Rigidbody");
    r.Register<PhysicsSettings>("PhysicsSettings");
}

}  // namespace engine
