/*
 * Moves an object to its target plus an offset, directly or by a damped step.
 */
#include "engine/render/SmoothFollow.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace engine {

void SmoothFollow::Reflect(TypeBuilder<SmoothFollow>& t) {
    t.Field("target", &SmoothFollow::target);
    t.Field("offset", &SmoothFollow::offset);
    t.Field("damping", &SmoothFollow::damping);
    t.Field("followY", &SmoothFollow::followY);
}

void SmoothFollow::LateUpdate() {
    const Transform* followed = target.Get();
    if (!followed) return;
    const glm::vec3 at = transform()->position();
    glm::vec3 goal = followed->position() + offset;
    if (!followY) goal.y = at.y;
    // The cap stops a long frame from overshooting: damping 5 covers half the gap in 0.1 s, while
    // 0.5 s would give 2.5 and is held to 1.
    if (damping > 0.0f) goal = at + (goal - at) * std::min(1.0f, damping * Time::deltaTime());
    transform()->SetPosition(goal);
}

}  // namespace engine
