/*
 * Turns a capsule's radius, full length and axis into a scaled ColliderShape.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace engine {

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Field("radius", &CapsuleCollider::radius_);
    t.Field("height", &CapsuleCollider::height_);
    t.Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetRadius(float value) {
    if (radius_ == value) return;
    radius_ = value;
    Changed();
}

void CapsuleCollider::SetHeight(float value) {
    if (height_ == value) return;
    height_ = value;
    Changed();
}

void CapsuleCollider::SetDirection(int axis) {
    if (direction_ == axis) return;
    direction_ = axis;
    Changed();
}

ColliderShape CapsuleCollider::Shape(const glm::vec3& scale) const {
    // SetDirection stores any int, and the axis indexes a vec3 below.
    const int axis = std::clamp(direction_, 0, 2);
    const glm::vec3 a = glm::abs(scale);
    const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.axis = axis;
    s.radius = std::abs(radius_) * across;
    // Removes both caps from the full length: radius 0.5 and height 2 at scale 1 leave 1. A
    // capsule shorter than its diameter stops at 0, which makes it a sphere.
    s.height = std::max(0.0f, std::abs(height_) * a[axis] - 2.0f * s.radius);
    return s;
}

}  // namespace engine
