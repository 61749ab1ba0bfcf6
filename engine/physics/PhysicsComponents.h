#pragma once

namespace engine {

// Registers Rigidbody and the colliders with the type registry.
void RegisterPhysicsComponents();

}  // namespace engine
