#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule along `direction` (0 x, 1 y, 2 z); `height` is the full length, caps included.
// The radius scales with the larger of the two other axes of the object's scale.
class CapsuleCollider : public Collider {
public:
    static void Reflect(TypeBuilder<CapsuleCollider>& t);

    float radius() const { return radius_; }
    void SetRadius(float value);
    float height() const { return height_; }
    void SetHeight(float value);
    int direction() const { return direction_; }
    void SetDirection(int axis);

    ColliderShape Shape(const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
