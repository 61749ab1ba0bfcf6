/*
 * Scene queries and gravity calls go to the current PhysicsSystem, looked up on each call; with
 * none alive, gravity reads as the default and setting it is ignored.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

namespace engine {

bool Physics::Linecast(const glm::vec3& from, const glm::vec3& to, uint32_t layerMask, RaycastHit* hit) {
    PhysicsSystem* s = PhysicsSystem::Instance();
    return s && s->Raycast(from, to, layerMask, hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit* hit) {
    const float len = glm::length(direction);
    // Negated so that NaN fails too, and a zero direction never reaches the division below.
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return false;
    const float dist = std::min(maxDistance, kMaxRayDistance);
    return Linecast(origin, origin + direction / len * dist, layerMask, hit);
}

glm::vec3 Physics::gravity() {
    PhysicsSystem* s = PhysicsSystem::Instance();
    return s ? s->gravity() : PhysicsSystem::kDefaultGravity;
}

void Physics::SetGravity(const glm::vec3& value) {
    if (PhysicsSystem* s = PhysicsSystem::Instance()) s->SetGravity(value);
}

// The pointer is kept so that the system that opened the batch also closes it, even if Instance()
// has changed; it must outlive the batch.
Physics::QueryBatch::QueryBatch() : system_(PhysicsSystem::Instance()) {
    if (system_) system_->BeginQueryBatch();
}

Physics::QueryBatch::~QueryBatch() {
    if (system_) system_->EndQueryBatch();
}

}  // namespace engine
