/*
 * Gravity is handed over in OnEnable only, so a change to the field while enabled has no effect
 * until the next enable.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void PhysicsSettings::Reflect(TypeBuilder<PhysicsSettings>& t) { t.Field("gravity", &PhysicsSettings::gravity); }

void PhysicsSettings::OnEnable() { Physics::SetGravity(gravity); }

void PhysicsSettings::OnDisable() { Physics::SetGravity(PhysicsSystem::kDefaultGravity); }

}  // namespace engine
