/*
 * Keeps a body's settings and the motion asked of it between steps. A setter that changes a
 * setting tells the physics system through Changed(), while velocities and forces are only stored
 * here, as values, flags and running sums, for the next fixed step. The freeze flags are held one
 * by one and read or written together as a bit mask.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

namespace engine {

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass_);
    t.Field("useGravity", &Rigidbody::useGravity_);
    t.Field("isKinematic", &Rigidbody::isKinematic_);
    t.Field("drag", &Rigidbody::drag_);
    t.Field("angularDrag", &Rigidbody::angularDrag_);
    t.Field("friction", &Rigidbody::friction_);
    t.Field("freezePositionX", &Rigidbody::freezePositionX_);
    t.Field("freezePositionY", &Rigidbody::freezePositionY_);
    t.Field("freezePositionZ", &Rigidbody::freezePositionZ_);
    t.Field("freezeRotationX", &Rigidbody::freezeRotationX_);
    t.Field("freezeRotationY", &Rigidbody::freezeRotationY_);
    t.Field("freezeRotationZ", &Rigidbody::freezeRotationZ_);
    t.Field("freezeRotation", &Rigidbody::freezeRotationAll_);
}

// all_ holds bare pointers, so the constructor and destructor must stay paired or the list would
// dangle. Erasing shifts the later entries: a loop over all() must not destroy bodies as it goes.
Rigidbody::Rigidbody() { all_.push_back(this); }

Rigidbody::~Rigidbody() { std::erase(all_, this); }

void Rigidbody::SetMass(float value) {
    // An equal value returns early, so a script may set it every frame without a BodyChanged call
    // each time.
    if (mass_ == value) return;
    mass_ = value;
    Changed();
}

void Rigidbody::SetUseGravity(bool value) {
    if (useGravity_ == value) return;
    useGravity_ = value;
    Changed();
}

void Rigidbody::SetKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    // A real switch, in either direction, drops velocities and queued forces. SetVelocity,
    // SetAngularVelocity and AddForce refuse new ones while kinematic, so the body starts from
    // rest when it turns dynamic again.
    velocity_ = angularVelocity_ = glm::vec3(0.0f);
    velocitySet_ = angularVelocitySet_ = false;
    pendingForce_ = pendingVelocityChange_ = glm::vec3(0.0f);
    Changed();
}

void Rigidbody::SetDrag(float value) {
    if (drag_ == value) return;
    drag_ = value;
    Changed();
}

void Rigidbody::SetFriction(float value) {
    if (friction_ == value) return;
    friction_ = value;
    Changed();
}

void Rigidbody::SetAngularDrag(float value) {
    if (angularDrag_ == value) return;
    angularDrag_ = value;
    Changed();
}

// Each rotation axis counts as frozen by its own flag or by the shared one: freezeRotationAll_
// alone gives 16 | 32 | 64 = 112.
unsigned Rigidbody::constraints() const {
    unsigned c = 0;
    if (freezePositionX_) c |= FreezePositionX;
    if (freezePositionY_) c |= FreezePositionY;
    if (freezePositionZ_) c |= FreezePositionZ;
    if (freezeRotationX_ || freezeRotationAll_) c |= FreezeRotationX;
    if (freezeRotationY_ || freezeRotationAll_) c |= FreezeRotationY;
    if (freezeRotationZ_ || freezeRotationAll_) c |= FreezeRotationZ;
    return c;
}

void Rigidbody::SetConstraints(unsigned value) {
    if (value == constraints()) return;
    freezePositionX_ = value & FreezePositionX;
    freezePositionY_ = value & FreezePositionY;
    freezePositionZ_ = value & FreezePositionZ;
    freezeRotationX_ = value & FreezeRotationX;
    freezeRotationY_ = value & FreezeRotationY;
    freezeRotationZ_ = value & FreezeRotationZ;
    // The shared flag is now spelled out in the three axis flags. Left set, it would keep the
    // rotation frozen after a call with 0.
    freezeRotationAll_ = false;
    Changed();
}

void Rigidbody::SetFreezeRotation(bool value) {
    // The position bits pass through: with only Y frozen (4), true gives 116 and false gives 4
    // again. False also frees axes that were frozen one by one.
    SetConstraints(value ? constraints() | FreezeRotation : constraints() & ~unsigned(FreezeRotation));
}

void Rigidbody::SetVelocity(const glm::vec3& value) {
    if (isKinematic_) return;
    velocity_ = value;
    // The flag marks a request even when the value is zero, which the value alone could not show.
    velocitySet_ = true;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& value) {
    if (isKinematic_) return;
    angularVelocity_ = value;
    angularVelocitySet_ = true;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (isKinematic_) return;
    // Forces and velocity changes add up in two separate sums, converted with the mass at the time
    // of the call. With mass 2, an Acceleration of 3 adds 6 to the force and an Impulse of 3 adds
    // 1.5 to the velocity change. The lower bound keeps the division defined for a zero mass.
    const float m = std::max(mass_, 1e-7f);
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingForce_ += force * m; break;
        case ForceMode::Impulse: pendingVelocityChange_ += force / m; break;
        case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
    }
}

void Rigidbody::OnEnable() {
    ++switchCount;
    Changed();
}
void Rigidbody::OnDisable() {
    ++switchCount;
    Changed();
}

void Rigidbody::Changed() {
    if (PhysicsSystem* s = PhysicsSystem::Instance()) s->BodyChanged(*this);
}

}  // namespace engine
