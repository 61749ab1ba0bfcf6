/*
 * Ties one Bullet body, plus a separate collision object per trigger collider, to a Rigidbody and
 * its transform. The constructor builds the shapes and adds everything to the world.
 * SyncFromTransform then carries outside transform changes into Bullet, ApplyInputs hands over
 * velocities and forces, and WriteBack copies the simulated pose and velocities out again. The
 * stored transform version lets SyncFromTransform tell outside moves from those WriteBack made.
 * Throughout, the body's pose is the object's pose times offset_.
 */
#include "engine/physics/MovingBody.h"

#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Bullet scales velocity by (1 - damping)^dt each step; drag slows by 1 / (1 + drag * dt).
float DragToDamping(float drag, float dt) {
    // Negated comparisons also send NaN to 0. For drag 1 and dt 0.02 the result is 1 - 1.02^-50,
    // about 0.63, and Bullet's (1 - 0.63)^0.02 then gives back 1 / 1.02.
    if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0f;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// Changes of `t` that are not changes of `body` (the two share the body's ancestors).
uint64_t RelativeVersion(const Transform& t, const Transform& body) { return t.version() - body.version(); }

// Yields 0 for an axis whose freeze bit is set and 1 for a free one, ready to multiply into a
// velocity.
btVector3 Free(unsigned constraints, unsigned x, unsigned y, unsigned z) {
    return {constraints & x ? 0.0f : 1.0f, constraints & y ? 0.0f : 1.0f, constraints & z ? 0.0f : 1.0f};
}

}  // namespace

// The world is kept by reference and used again in the destructor, so it must outlive this object.
// Scale is baked into the shapes here, which is why a later scale change makes SyncFromTransform
// return false.
MovingBody::MovingBody(Rigidbody& rb, const std::vector<Collider*>& colliders, btDiscreteDynamicsWorld& world, float dt)
    : world_(world) {
    info_.body = &rb;
    const Transform& t = *rb.transform();
    const Transform::Pose pose = t.worldPose();
    const glm::vec3 position = pose.position;
    const glm::quat rotation = pose.rotation;
    const glm::quat toLocal = glm::inverse(rotation);
    const btTransform objectPose = ToBt(position, rotation);
    scale_ = pose.scale;
    kinematic_ = rb.isKinematic();
    constraints_ = rb.constraints();

    struct Solid {
        Collider* collider;
        btTransform local;
        std::unique_ptr<btCollisionShape> shape;
    };
    std::vector<Solid> solids;
    std::vector<std::unique_ptr<Follower>> triggers;
    for (Collider* c : colliders) {
        const Transform& ct = *c->transform();
        const Transform::Pose cpose = ct.worldPose();
        const glm::vec3 s = cpose.scale;
        const glm::quat cr = cpose.rotation;
        const glm::vec3 cp = cpose.position + cr * (c->center() * s);
        // The collider's pose relative to the object, with rotation undone but lengths left in
        // world units, as the shapes are already scaled. Unrotated, a body at x 10 and a collider
        // at x 12 give x 2.
        const btTransform local = ToBt(toLocal * (cp - position), toLocal * cr);
        // A collider on the body's own object cannot move relative to it, so only those on other
        // objects are flagged for the version check.
        parts_.push_back({c, RelativeVersion(ct, t), &ct != &t});
        auto shape = PhysicsWorld::BuildShape(c->Shape(s));
        // Triggers stay out of the body's shape and become followers, so they add neither contacts
        // nor inertia.
        if (c->isTrigger()) {
            auto f = std::make_unique<Follower>();
            f->info.colliders.emplace_back(c);
            f->info.body = &rb;
            f->info.trigger = true;
            f->shape = std::move(shape);
            f->local = local;
            triggers.push_back(std::move(f));
        } else {
            solids.push_back({c, local, std::move(shape)});
        }
    }

    btCollisionShape* bodyShape = nullptr;
    offset_.setIdentity();
    if (solids.size() == 1) {
        // A lone shape needs no compound: the body is centred on the collider instead, and offset_
        // records where that lies from the object.
        offset_ = solids[0].local;
        info_.colliders.emplace_back(solids[0].collider);
        bodyShape = solids[0].shape.get();
        shapes_.push_back(std::move(solids[0].shape));
    } else if (solids.size() > 1) {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
        for (auto& s : solids) {
            compound->addChildShape(s.local, s.shape.get());
            // Added in child order, so a compound child index is also an index into
            // info_.colliders.
            info_.colliders.emplace_back(s.collider);
            // Bullet holds only raw shape pointers; shapes_ takes ownership, and the move leaves
            // the address unchanged.
            shapes_.push_back(std::move(s.shape));
        }
        bodyShape = compound.get();
        shapes_.push_back(std::move(compound));
    } else {
        // Moves like a body but touches nothing.
        info_.solid = false;
        shapes_.push_back(std::make_unique<btSphereShape>(0.05f));
        bodyShape = shapes_.back().get();
    }

    // Bullet treats mass 0 as immovable, so a dynamic body is kept just above it.
    const float mass = kinematic_ ? 0.0f : std::max(rb.mass(), 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) bodyShape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, bodyShape, inertia);
    offsetInverse_ = offset_.inverse();
    ci.m_startWorldTransform = objectPose * offset_;
    ci.m_linearDamping = DragToDamping(rb.drag(), dt);
    ci.m_angularDamping = DragToDamping(rb.angularDrag(), dt);
    ci.m_friction = rb.friction();
    body_ = std::make_unique<btRigidBody>(ci);
    // Bullet keeps this address, so info_ must not move while the body exists.
    body_->setUserPointer(&info_);
    int flags = body_->getCollisionFlags();
    if (kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!info_.solid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body_->setCollisionFlags(flags);
    body_->forceActivationState(DISABLE_DEACTIVATION);
    // Has to precede addRigidBody, which is where Bullet assigns the world's gravity to a body.
    if (!rb.useGravity()) body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const btVector3 linearFactor =
        Free(constraints_, Rigidbody::FreezePositionX, Rigidbody::FreezePositionY, Rigidbody::FreezePositionZ);
    const btVector3 angularFactor =
        Free(constraints_, Rigidbody::FreezeRotationX, Rigidbody::FreezeRotationY, Rigidbody::FreezeRotationZ);
    body_->setLinearFactor(linearFactor);
    body_->setAngularFactor(angularFactor);
    if (!kinematic_) {
        // setLinearVelocity ignores the linear factor, so frozen axes are masked by hand.
        body_->setLinearVelocity(ToBt(rb.velocity_) * linearFactor);
        body_->setAngularVelocity(ToBt(rb.angularVelocity_) * angularFactor);
    }
    // The velocities were just taken over, so ApplyInputs must not set them again; pending forces
    // are left for it.
    rb.velocitySet_ = rb.angularVelocitySet_ = false;
    // Group and mask 0 match nothing, so this body forms no collision pairs.
    if (!info_.solid) world_.addRigidBody(body_.get(), 0, 0);
    else if (kinematic_) world_.addRigidBody(body_.get(), kKinematicGroup, kKinematicMask);
    else world_.addRigidBody(body_.get(), kDynamicGroup, kDynamicMask);

    for (auto& f : triggers) {
        f->object = std::make_unique<btCollisionObject>();
        f->object->setCollisionShape(f->shape.get());
        f->object->setUserPointer(&f->info);
        f->object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
        f->object->forceActivationState(DISABLE_DEACTIVATION);
        // Keeps a trigger from reporting its own body; the next line does the same for the sibling
        // triggers already added.
        f->object->setIgnoreCollisionCheck(body_.get(), true);
        for (auto& other : followers_) f->object->setIgnoreCollisionCheck(other->object.get(), true);
        f->object->setWorldTransform(objectPose * f->local);
        world_.addCollisionObject(f->object.get(), kBodyTriggerGroup, kBodyTriggerMask);
        followers_.push_back(std::move(f));
    }
    // Comes after the loop because Freeze also stores a turned pose for each follower.
    Freeze(position, rotation);
    version_ = t.version();
}

// The world holds raw pointers, so the objects leave it before the members that own them are
// destroyed.
MovingBody::~MovingBody() {
    for (auto& f : followers_) world_.removeCollisionObject(f->object.get());
    world_.removeRigidBody(body_.get());
}

std::vector<Ref<Collider>> MovingBody::colliders() const {
    std::vector<Ref<Collider>> out;
    out.reserve(parts_.size());
    for (const Part& p : parts_) out.push_back(p.collider);
    return out;
}

// Returns false when a collider is gone, a child collider's relative version changed or the scale
// differs: the shapes no longer fit and the body cannot simply be moved.
bool MovingBody::SyncFromTransform(Rigidbody& rb) {
    const Transform& t = *rb.transform();
    // Checked before the early return below, since a child can move while the body's own version
    // stays the same.
    for (const Part& p : parts_) {
        Collider* c = p.collider.Get();
        if (!c) return false;
        if (p.child && RelativeVersion(*c->transform(), t) != p.relativeVersion) return false;
    }
    const uint64_t v = t.version();
    if (v == version_) return true;
    const Transform::Pose pose = t.worldPose();
    if (pose.scale != scale_) return false;
    const glm::vec3 position = pose.position;
    const glm::quat rotation = pose.rotation;
    const btTransform objectPose = ToBt(position, rotation);
    body_->setWorldTransform(objectPose * offset_);
    // A kinematic body keeps its old interpolation pose, from which Bullet derives the velocity of
    // the move. A dynamic one is teleported without that, and its frozen axes are pinned at the
    // new place.
    if (!kinematic_) {
        body_->setInterpolationWorldTransform(body_->getWorldTransform());
        Freeze(position, rotation);
    }
    world_.updateSingleAabb(body_.get());
    PlaceFollowers(objectPose);
    version_ = v;
    return true;
}

// Set velocities go in before velocity changes, so both given in one step add up. A kinematic body
// discards all of them.
void MovingBody::ApplyInputs(Rigidbody& rb) {
    if (!kinematic_) {
        const btVector3 lf = body_->getLinearFactor();
        if (rb.velocitySet_) body_->setLinearVelocity(ToBt(rb.velocity_) * lf);
        if (rb.angularVelocitySet_) body_->setAngularVelocity(ToBt(rb.angularVelocity_) * body_->getAngularFactor());
        if (rb.pendingVelocityChange_ != glm::vec3(0.0f))
            body_->setLinearVelocity(body_->getLinearVelocity() + ToBt(rb.pendingVelocityChange_) * lf);
        // applyCentralForce applies the linear factor itself, so lf is not needed here.
        if (rb.pendingForce_ != glm::vec3(0.0f)) body_->applyCentralForce(ToBt(rb.pendingForce_));
    }
    rb.velocitySet_ = rb.angularVelocitySet_ = false;
    rb.pendingForce_ = rb.pendingVelocityChange_ = glm::vec3(0.0f);
}

void MovingBody::WriteBack(Rigidbody& rb) {
    // For a kinematic body the transform is the source, so nothing is copied out.
    if (kinematic_) return;
    const bool rotationFrozen = (constraints_ & Rigidbody::FreezeRotation) == Rigidbody::FreezeRotation;
    if (rotationFrozen) {
        WriteBackFrozen(rb);
        return;
    }
    btTransform objectPose = body_->getWorldTransform() * offsetInverse_;
    glm::vec3 position = ToGlm(objectPose.getOrigin());
    const glm::quat rotation = ToGlm(objectPose.getRotation());
    bool pinned = false;
    for (int axis = 0; axis < 3; ++axis) {
        // The shift relies on the X, Y and Z freeze bits being adjacent and in that order.
        if (constraints_ & (Rigidbody::FreezePositionX << axis)) {
            position[axis] = frozenPosition_[axis];
            pinned = true;
        }
    }
    // Turning about an offset collider centre can shift the object's origin along a frozen axis
    // even with no velocity there, so the pinned pose is put back into Bullet too.
    if (pinned) {
        objectPose = ToBt(position, rotation);
        body_->setWorldTransform(objectPose * offset_);
        body_->setInterpolationWorldTransform(body_->getWorldTransform());
        world_.updateSingleAabb(body_.get());
    }
    Transform& t = *rb.transform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    // Read after both setters, so the next SyncFromTransform does not take these writes for an
    // outside move.
    version_ = t.version();
    rb.velocity_ = ToGlm(body_->getLinearVelocity());
    rb.angularVelocity_ = ToGlm(body_->getAngularVelocity());
    PlaceFollowers(objectPose);
}

// The rotation goes back to the frozen one, so only the body's origin is read, and the bases
// of the products with the frozen rotation are the ones kept since it was frozen.
void MovingBody::WriteBackFrozen(Rigidbody& rb) {
    // Gives the origin of the full product used in WriteBack without multiplying the bases.
    glm::vec3 position = ToGlm(body_->getWorldTransform()(offsetInverse_.getOrigin()));
    for (int axis = 0; axis < 3; ++axis)
        if (constraints_ & (Rigidbody::FreezePositionX << axis)) position[axis] = frozenPosition_[axis];
    // A pose's point is its turned offset plus its origin; with the rotation frozen, the turned
    // offsets are kept.
    const btVector3 origin = ToBt(position);
    body_->setWorldTransform(btTransform(frozenBodyBasis_, frozenOffset_ + origin));
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    // Placed before the calls below, so nothing needs keeping across them.
    for (auto& f : followers_) f->object->setWorldTransform(btTransform(f->frozenBasis, f->frozenOffset + origin));
    world_.updateSingleAabb(body_.get());
    Transform& t = *rb.transform();
    t.SetPosition(position);
    version_ = t.version();
    rb.velocity_ = ToGlm(body_->getLinearVelocity());
    rb.angularVelocity_ = ToGlm(body_->getAngularVelocity());
}

void MovingBody::Freeze(const glm::vec3& position, const glm::quat& rotation) {
    frozenPosition_ = position;
    frozenBasis_ = btMatrix3x3(ToBt(rotation));
    frozenBodyBasis_ = frozenBasis_ * offset_.getBasis();
    // dot3 with the three rows is a matrix-vector product that turns the offset: after a quarter
    // turn about z, (1, 0, 0) becomes (0, 1, 0).
    frozenOffset_ = offset_.getOrigin().dot3(frozenBasis_[0], frozenBasis_[1], frozenBasis_[2]);
    for (auto& f : followers_) {
        f->frozenBasis = frozenBasis_ * f->local.getBasis();
        f->frozenOffset = f->local.getOrigin().dot3(frozenBasis_[0], frozenBasis_[1], frozenBasis_[2]);
    }
}

// Takes the object's pose, not the body's, because f->local is measured from the object and
// offset_ plays no part in it.
void MovingBody::PlaceFollowers(const btTransform& objectPose) {
    for (auto& f : followers_) f->object->setWorldTransform(objectPose * f->local);
}

}  // namespace engine
