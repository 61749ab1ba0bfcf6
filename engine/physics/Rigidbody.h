#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

template <class T> class TypeBuilder;

enum class ForceMode {
    Force,           // newtons over one fixed step: velocity += force * dt / mass
    Acceleration,    // like Force, ignoring the mass
    Impulse,         // velocity += impulse / mass
    VelocityChange,  // velocity += change
};

// A body the physics world moves. Its shape is every enabled collider on its object and on
// descendants that have no rigidbody of their own. Forces and velocities set between steps
// apply at the next fixed step; the step writes the pose back to the transform. Moving the
// transform by hand teleports the body and keeps its velocity.
class Rigidbody final : public Component {
public:
    static void Reflect(TypeBuilder<Rigidbody>& t);

    Rigidbody();
    ~Rigidbody() override;
    // Every rigidbody there is, on or off, in a scene or not: there are few.
    static const std::vector<const Rigidbody*>& all() { return all_; }

    // Bits of constraints().
    enum Constraint : unsigned {
        FreezePositionX = 1u << 1,
        FreezePositionY = 1u << 2,
        FreezePositionZ = 1u << 3,
        FreezeRotationX = 1u << 4,
        FreezeRotationY = 1u << 5,
        FreezeRotationZ = 1u << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    };

    float mass() const { return mass_; }
    void SetMass(float value);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    // A kinematic body stays where its transform puts it, ignores velocities and forces and
    // pushes dynamic bodies; switching back makes it dynamic at rest at its current pose.
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool value);
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    // Bullet's contact friction of the body's shapes (0.5 like Bullet's own default; 0 slides
    // along walls instead of clinging to them).
    float friction() const { return friction_; }
    void SetFriction(float value);
    void SetAngularDrag(float value);

    // A frozen position axis keeps its coordinate exactly until a script moves the transform.
    unsigned constraints() const;
    void SetConstraints(unsigned value);
    bool freezeRotation() const { return (constraints() & FreezeRotation) == FreezeRotation; }
    void SetFreezeRotation(bool value);

    glm::vec3 velocity() const { return velocity_; }
    void SetVelocity(const glm::vec3& value);
    glm::vec3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const glm::vec3& value);
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;
    // Bumped whenever any rigidbody is switched on or off.
    static inline uint64_t switchCount = 0;

private:
    friend class MovingBody;
    static inline std::vector<const Rigidbody*> all_;
    void Changed();

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float friction_ = 0.5f;
    bool freezePositionX_ = false, freezePositionY_ = false, freezePositionZ_ = false;
    bool freezeRotationX_ = false, freezeRotationY_ = false, freezeRotationZ_ = false;
    // Freezes all three rotation axes (the scene field "freezeRotation").
    bool freezeRotationAll_ = false;

    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    bool velocitySet_ = false;
    bool angularVelocitySet_ = false;
    glm::vec3 pendingForce_{0.0f};
    glm::vec3 pendingVelocityChange_{0.0f};
};

}  // namespace engine
