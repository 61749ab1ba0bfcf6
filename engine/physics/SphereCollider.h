#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// The radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    static void Reflect(TypeBuilder<SphereCollider>& t);

    float radius() const { return radius_; }
    void SetRadius(float value);

    ColliderShape Shape(const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
