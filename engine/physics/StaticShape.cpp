/*
 * Keeps one collider in the Bullet world as a static object that follows its transform. The
 * constructor adds it through Rebuild; later Sync compares versions and either does nothing,
 * places the object anew and refreshes its bounds, or rebuilds it when the scale changed. Both
 * paths end in Place, which records the version they reached.
 */
#include "engine/physics/StaticShape.h"

#include "engine/core/FloatBits.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

namespace engine {

StaticShape::StaticShape(Collider& collider, btCollisionWorld& world)
    : world_(world), transform_(collider.transform()) {
    info_.colliders.emplace_back(&collider);
    object_.setUserPointer(&info_);
    watched_ = collider.transform();
    watched_->Watch(1);
    Rebuild(collider);
}

StaticShape::~StaticShape() {
    // Undoes the constructor's Watch(1). The transform may have gone first, so it is reached
    // through the Ref and not through transform_.
    if (Transform* t = watched_.Get()) t->Watch(-1);
    if (object_.getBroadphaseHandle()) world_.removeCollisionObject(&object_);
}

void StaticShape::Rebuild(Collider& collider) {
    Rebuild(collider, collider.transform()->worldPose());
}

void StaticShape::Rebuild(Collider& collider, const Transform::Pose& pose) {
    // Taken out before BuildShape destroys the shape the object still points to. Adding it again
    // below also gives it the group and mask that fit the trigger flag.
    if (object_.getBroadphaseHandle()) world_.removeCollisionObject(&object_);
    info_.trigger = collider.isTrigger();
    scale_ = pose.scale;
    object_.setCollisionShape(&PhysicsWorld::BuildShape(collider.Shape(scale_), shape_));
    int flags = object_.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
    if (info_.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object_.setCollisionFlags(flags);
    Place(collider, pose, collider.transform()->version());
    object_.forceActivationState(ISLAND_SLEEPING);
    if (info_.trigger) world_.addCollisionObject(&object_, kStaticTriggerGroup, kStaticTriggerMask);
    else world_.addCollisionObject(&object_, kStaticGroup, kStaticMask);
}

bool StaticShape::Sync(Collider& collider, uint64_t version) {
    if (version == version_) return false;
    const Transform::Pose pose = collider.transform()->worldPose();
    // The scale is built into the shape, so a new scale needs a new shape. Rebuild adds the object
    // afresh, which is why only the other path updates the bounds.
    if (pose.scale != scale_) {
        Rebuild(collider, pose);
        return true;
    }
    Place(collider, pose, version);
    world_.updateSingleAabb(&object_);
    return true;
}

void StaticShape::Place(Collider& collider, const Transform::Pose& pose, uint64_t version) {
    // Only moved: the turned center and Bullet's basis worked out from the same values still hold.
    if (placed_ && SameBits(pose.rotation, placedRotation_) && SameBits(collider.center(), placedCenter_) &&
        SameBits(scale_, placedScale_)) {
        object_.setWorldTransform(btTransform(object_.getWorldTransform().getBasis(), ToBt(pose.position + offset_)));
    } else {
        // The object's origin is the collider's center: center (0, 1, 0) at scale 2, unrotated, at
        // position (5, 0, 0) puts it at (5, 2, 0).
        offset_ = pose.rotation * (collider.center() * scale_);
        object_.setWorldTransform(ToBt(pose.position + offset_, pose.rotation));
        placed_ = true;
        placedRotation_ = pose.rotation;
        placedCenter_ = collider.center();
        placedScale_ = scale_;
    }
    version_ = version;
}

}  // namespace engine
