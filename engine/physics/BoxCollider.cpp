/*
 * Stores a box's full edge lengths and gives physics the scaled half extents.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) { t.Field("size", &BoxCollider::size_); }

void BoxCollider::SetSize(const glm::vec3& value) {
    if (size_ == value) return;
    size_ = value;
    Changed();
}

ColliderShape BoxCollider::Shape(const glm::vec3& scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    // abs keeps extents positive under mirroring: size 2 at scale -3 gives 3.
    s.halfExtents = glm::abs(size_ * scale) * 0.5f;
    return s;
}

}  // namespace engine
