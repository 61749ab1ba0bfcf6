#pragma once

#include "bench/StageSnapshot.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsObjectInfo.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/PlayerController.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace benchsupport {

// The hero is put back where he stood this often, so every step runs over the same stretch.
constexpr int kRewindSteps = 50;

// The offset a moved static is given at step `i` (the live and the bare side move them alike).
inline glm::vec3 Bob(int64_t i) { return {0.0f, 0.05f * std::sin(static_cast<float>(i) * 0.3f), 0.0f}; }

// The hero's step as PlayerController makes it: ground and block casts, then his run velocity.
template <class Cast>
void HeroCasts(const StageSnapshot& stage, const glm::vec3& feet, uint32_t mask, Cast&& cast) {
    const glm::vec3 ground = feet + stage.groundOrigin;
    const glm::vec3 block = feet + stage.blockOrigin;
    cast(ground, ground - glm::vec3(0.0f, game::PlayerController::kGroundCheckDepth, 0.0f), mask);
    cast(block, block + glm::vec3(game::PlayerController::kBlockCheckReach, 0.0f, 0.0f), mask);
}

// A stage's physics with nothing of ours around it: a Bullet world built from a snapshot's
// shapes, poses and collision groups. Each step does what the game adds to Bullet's own work: the
// hero's ground and block casts, his run velocity, the moved statics, and a scan of the trigger
// contacts.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> rigid;
    std::vector<std::pair<btCollisionObject*, btTransform>> moved;
    btRigidBody* hero = nullptr;
    btTransform heroStart;
    btVector3 heroVelocity;
    int triggerContacts = 0;
    const StageSnapshot* stage;
    uint32_t mask = 0;

    explicit BareWorld(const StageSnapshot& snap) : stage(&snap) {
        mask = snap.groundMask;
        world.setForceUpdateAllAabbs(false);
        world.setGravity(engine::ToBt(snap.gravity));
        for (const StageSnapshot::StaticPart& s : snap.statics) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(Shape(s.shape));
            o->setWorldTransform(engine::ToBt(s.position, s.rotation));
            o->setUserIndex(s.layer);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            o->setCollisionFlags(flags);
            o->forceActivationState(ISLAND_SLEEPING);
            if (s.trigger) world.addCollisionObject(o.get(), engine::kStaticTriggerGroup, engine::kStaticTriggerMask);
            else world.addCollisionObject(o.get(), engine::kStaticGroup, engine::kStaticMask);
            if (s.moved) moved.emplace_back(o.get(), o->getWorldTransform());
            objects.push_back(std::move(o));
        }
        for (const StageSnapshot::BodyPart& b : snap.bodies) {
            btCollisionShape* shape = nullptr;
            btTransform offset;
            offset.setIdentity();
            if (b.solids.size() == 1) {
                shape = Shape(b.solids[0]);
                offset.setOrigin(engine::ToBt(b.solidCentres[0]));
            } else {
                auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
                for (size_t k = 0; k < b.solids.size(); ++k) {
                    btTransform local;
                    local.setIdentity();
                    local.setOrigin(engine::ToBt(b.solidCentres[k]));
                    compound->addChildShape(local, Shape(b.solids[k]));
                }
                shape = compound.get();
                shapes.push_back(std::move(compound));
            }
            const float mass = b.kinematic ? 0.0f : b.mass;
            btVector3 inertia(0, 0, 0);
            if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
            btTransform pose;
            pose.setIdentity();
            pose.setOrigin(engine::ToBt(b.position));
            ci.m_startWorldTransform = pose * offset;
            auto rb = std::make_unique<btRigidBody>(ci);
            if (b.kinematic) rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->forceActivationState(DISABLE_DEACTIVATION);
            if (!b.gravity) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            const auto free = [&](unsigned bit) { return (b.constraints & bit) ? 0.0f : 1.0f; };
            rb->setLinearFactor({free(engine::Rigidbody::FreezePositionX), free(engine::Rigidbody::FreezePositionY),
                                 free(engine::Rigidbody::FreezePositionZ)});
            rb->setAngularFactor({free(engine::Rigidbody::FreezeRotationX), free(engine::Rigidbody::FreezeRotationY),
                                  free(engine::Rigidbody::FreezeRotationZ)});
            if (!b.kinematic) rb->setLinearVelocity(engine::ToBt(b.velocity));
            if (b.kinematic) world.addRigidBody(rb.get(), engine::kKinematicGroup, engine::kKinematicMask);
            else world.addRigidBody(rb.get(), engine::kDynamicGroup, engine::kDynamicMask);
            for (size_t k = 0; k < b.triggers.size(); ++k) {
                auto o = std::make_unique<btCollisionObject>();
                o->setCollisionShape(Shape(b.triggers[k]));
                btTransform t = pose;
                t.setOrigin(t.getOrigin() + engine::ToBt(b.triggerCentres[k]));
                o->setWorldTransform(t);
                o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
                o->setIgnoreCollisionCheck(rb.get(), true);
                world.addCollisionObject(o.get(), engine::kBodyTriggerGroup, engine::kBodyTriggerMask);
                objects.push_back(std::move(o));
            }
            if (b.hero) {
                hero = rb.get();
                heroStart = rb->getWorldTransform();
                heroVelocity = engine::ToBt(snap.heroVelocity);
            }
            rigid.push_back(std::move(rb));
        }
    }
    ~BareWorld() {
        for (auto& rb : rigid) world.removeRigidBody(rb.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    btCollisionShape* Shape(const engine::ColliderShape& s) {
        shapes.push_back(engine::PhysicsWorld::BuildShape(s));
        return shapes.back().get();
    }
    // Solid statics on a layer of the mask, as the game's casts see them.
    struct LayerHit : btCollisionWorld::ClosestRayResultCallback {
        uint32_t mask;
        LayerHit(const btVector3& a, const btVector3& b, uint32_t m) : ClosestRayResultCallback(a, b), mask(m) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
            const int layer = o->getUserIndex();
            return layer >= 0 && layer < 32 && (mask & (1u << layer));
        }
    };
    bool Cast(const glm::vec3& a, const glm::vec3& b, uint32_t m) {
        LayerHit cb(engine::ToBt(a), engine::ToBt(b), m);
        world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
        return cb.hasHit();
    }
    glm::vec3 HeroFeet() const { return engine::ToGlm(hero->getWorldTransform().getOrigin()) - stage->bodyCentre; }
    bool HeroGrounded() {
        const glm::vec3 ground = HeroFeet() + stage->groundOrigin;
        return Cast(ground, ground - glm::vec3(0.0f, game::PlayerController::kGroundCheckDepth, 0.0f), mask);
    }
    void Step(int64_t i) {
        if (i % kRewindSteps == 0) {
            hero->setWorldTransform(heroStart);
            hero->setInterpolationWorldTransform(heroStart);
            hero->setLinearVelocity(heroVelocity);
        }
        for (auto& [o, at] : moved) {
            btTransform t = at;
            t.setOrigin(t.getOrigin() + engine::ToBt(Bob(i)));
            o->setWorldTransform(t);
            world.updateSingleAabb(o);
        }
        HeroCasts(*stage, HeroFeet(), mask,
                  [&](const glm::vec3& a, const glm::vec3& b, uint32_t m) { benchmark::DoNotOptimize(Cast(a, b, m)); });
        hero->setLinearVelocity(btVector3(heroVelocity.x(), hero->getLinearVelocity().y(), 0));
        world.stepSimulation(0.02f, 0);
        // The overlaps a trigger reports: contact points at or under zero distance.
        triggerContacts = 0;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const bool trigger = (manifold->getBody0()->getCollisionFlags() | manifold->getBody1()->getCollisionFlags()) &
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (!trigger) continue;
            for (int p = 0; p < manifold->getNumContacts(); ++p)
                triggerContacts += manifold->getContactPoint(p).getDistance() <= 0.0f ? 1 : 0;
        }
    }

    // Why this world does not stand for its snapshot, or empty: the same solids, triggers and
    // bodies, and a hero who, stepped from where he stood for a rewind's stretch, lands on its track
    // and stays there instead of falling through. Steps on from `next`, a multiple of kRewindSteps,
    // so call it after the timed steps.
    std::string Mismatch(int64_t next) {
        if (!hero) return "no hero body in the stage";
        int solids = 0, triggers = 0;
        for (const auto& o : objects) {
            if (!(o->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT)) continue;
            ++((o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) ? triggers : solids);
        }
        const auto expected = static_cast<int>(stage->statics.size() + stage->bodies.size()) + stage->BodyTriggers();
        if (solids != stage->Count(false) || triggers != stage->Count(true) ||
            static_cast<int>(rigid.size()) != static_cast<int>(stage->bodies.size()) ||
            world.getNumCollisionObjects() != expected)
            return "the bare world holds other objects than the stage";
        // He may be in a jump: he has to land within the stretch and stay on what he landed on.
        float landedY = 0.0f;
        bool landed = false;
        for (int64_t i = next; i < next + kRewindSteps; ++i) {
            Step(i);
            if (!landed && HeroGrounded()) {
                landed = true;
                landedY = hero->getWorldTransform().getOrigin().y();
            }
        }
        if (!landed || hero->getWorldTransform().getOrigin().y() < landedY - 0.25f)
            return "the bare hero does not stand on the track";
        return {};
    }
};

}  // namespace benchsupport
