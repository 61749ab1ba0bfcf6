/*
 * Turns a radius and the object's scale into a sphere shape, and reports a changed radius through
 * Changed().
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace engine {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) { t.Field("radius", &SphereCollider::radius_); }

void SphereCollider::SetRadius(float value) {
    if (radius_ == value) return;
    radius_ = value;
    Changed();
}

ColliderShape SphereCollider::Shape(const glm::vec3& scale) const {
    const glm::vec3 a = glm::abs(scale);
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    // Absolute values keep a mirrored object's radius positive: 0.5 at scale (1, -3, 2) gives 1.5.
    s.radius = std::abs(radius_) * std::max({a.x, a.y, a.z});
    return s;
}

}  // namespace engine
