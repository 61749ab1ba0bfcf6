/*
 * Runs a Bullet dynamics world: steps it, casts rays for the closest solid collider and turns
 * ColliderShape descriptions into Bullet shapes. A cast filters twice, first by whole object and
 * then by hit, once the child of a compound is known. Both filters read the PhysicsObjectInfo
 * behind an object's user pointer, so it must stay valid while the object is in the world. The two
 * BuildShape overloads share MakeShape and differ in where the shape is stored.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsObjectInfo.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

namespace {

// Closest hit on an enabled, solid collider of the layer mask. Compound children are told
// apart by the child index Bullet reports in the local shape info.
struct ClosestSolidHit : btCollisionWorld::RayResultCallback {
    explicit ClosestSolidHit(uint32_t m) : mask(m) {}

    // Replaces Bullet's own group and mask test, so collision filter groups don't affect rays. A
    // compound passes here whatever its layers, since its children may differ.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* info = PhysicsObjectInfo::Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!info || !info->solid || info->trigger) return false;
        // An object of one collider that addSingleResult would turn down skips the shape test.
        return info->colliders.size() != 1 || Counts(info->colliders[0].Get());
    }

    bool Counts(const Collider* c) const {
        if (!c || !c->isActiveAndEnabled() || c->isTrigger()) return false;
        const int layer = c->gameObject()->layer;
        // The range test comes first because shifting by a negative count or by 32 and more is
        // undefined.
        return layer >= 0 && layer <= 31 && (mask & (1u << layer));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsObjectInfo::Of(r.m_collisionObject)->ColliderAt(child);
        // Handing back the old fraction lets the ray go on: a rejected hit at 0.3 does not hide an
        // accepted one at 0.6.
        if (!Counts(c)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    uint32_t mask;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

}  // namespace

// The world holds raw pointers to the other four, so they must be built before it and destroyed
// after it; the declaration order of the members decides that, not this list.
PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
    // Bullet then refreshes the bounds of active objects only; whoever moves a sleeping one must
    // update its AABB.
    world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() = default;

// Zero substeps makes Bullet take one step of exactly dt, with no leftover time carried over or
// interpolated.
void PhysicsWorld::Step(float dt) { world_->stepSimulation(dt, 0); }

glm::vec3 PhysicsWorld::gravity() const { return ToGlm(world_->getGravity()); }
void PhysicsWorld::SetGravity(const glm::vec3& g) { world_->setGravity(ToBt(g)); }

bool PhysicsWorld::Raycast(const glm::vec3& from, const glm::vec3& to, uint32_t mask, RaycastHit* hit) const {
    const btVector3 a = ToBt(from), b = ToBt(to);
    if (a == b) return false;
    ClosestSolidHit cb(mask);
    world_->rayTest(a, b, cb);
    if (!cb.collider) return false;
    if (hit) {
        hit->collider = cb.collider;
        // The fraction runs along from-to: 0.25 of a ray 10 long gives a point and distance of
        // 2.5.
        hit->point = ToGlm(a.lerp(b, cb.m_closestHitFraction));
        hit->normal = ToGlm(cb.normal.length2() > 0 ? cb.normal.normalized() : cb.normal);
        hit->distance = cb.m_closestHitFraction * (b - a).length();
    }
    return true;
}

namespace {

// `make.template operator()<T>(args...)` makes a T and returns it as a btCollisionShape*.
template <class Make>
btCollisionShape* MakeShape(const ColliderShape& s, Make make) {
    // Floor for half extents and radii, so zero or negative sizes still give a usable shape;
    // capsule height is passed on as it is.
    constexpr float kMin = 1e-4f;
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const glm::vec3 h = glm::max(s.halfExtents, glm::vec3(kMin));
            btCollisionShape* box = make.template operator()<btBoxShape>(ToBt(h));
            // Thin boxes: the default margin would eat the whole box.
            const float thinnest = std::min({h.x, h.y, h.z});
            // With a margin of 0.04, a half extent of 0.05 is below 0.08, so the margin becomes
            // 0.025.
            if (thinnest < 2.0f * box->getMargin()) box->setMargin(thinnest * 0.5f);
            return box;
        }
        case ColliderShape::Kind::Sphere: return make.template operator()<btSphereShape>(std::max(s.radius, kMin));
        case ColliderShape::Kind::Capsule: {
            const float r = std::max(s.radius, kMin);
            if (s.axis == 0) return make.template operator()<btCapsuleShapeX>(r, s.height);
            if (s.axis == 2) return make.template operator()<btCapsuleShapeZ>(r, s.height);
            // Bullet's plain capsule stands along Y, which serves axis 1 and every value other
            // than 0 and 2.
            return make.template operator()<btCapsuleShape>(r, s.height);
        }
    }
    return make.template operator()<btSphereShape>(kMin);
}

}  // namespace

std::unique_ptr<btCollisionShape> PhysicsWorld::BuildShape(const ColliderShape& s) {
    return std::unique_ptr<btCollisionShape>(
        MakeShape(s, []<class T>(auto... args) -> btCollisionShape* { return new T(args...); }));
}

btCollisionShape& PhysicsWorld::BuildShape(const ColliderShape& s, ShapeStorage& storage) {
    // The shape lives in the caller's storage, so the reference holds only until storage is
    // refilled or destroyed.
    return *MakeShape(s, [&storage]<class T>(auto... args) -> btCollisionShape* {
        return &storage.template emplace<T>(args...);
    });
}

}  // namespace engine
