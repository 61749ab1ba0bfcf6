/*
 * Box collision shape with unscaled full edge lengths; SetSize also notifies physics, and Shape
 * applies the scale.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    static void Reflect(TypeBuilder<BoxCollider>& t);

    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& value);

    ColliderShape Shape(const glm::vec3& scale) const override;

private:
    glm::vec3 size_{1.0f};
};

}  // namespace engine
