#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class Rigidbody;
template <class T> class TypeBuilder;

// A collision shape in physics terms, the object's scale already applied.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    glm::vec3 halfExtents{0.5f};
    float radius = 0.5f;
    // Capsule: distance between the centres of the two caps.
    float height = 0.0f;
    int axis = 1;
};

// Base of the collision shapes. A collider under a Rigidbody (on its object or an ancestor)
// becomes part of that body; any other collider is static and follows its transform when a
// script moves it. A trigger takes no contact response and reports OnTriggerEnter instead.
class Collider : public Component {
public:
    static void Reflect(TypeBuilder<Collider>& t);

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool value);
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& value);

    // The enabled rigidbody that moves this collider, or null when it is static.
    Rigidbody* attachedRigidbody() const;

    virtual ColliderShape Shape(const glm::vec3& scale) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Shape parameters changed: the physics world rebuilds the shape.
    void Changed();

private:
    glm::vec3 center_{0.0f};
    bool isTrigger_ = false;
};

}  // namespace engine
