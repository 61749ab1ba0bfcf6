#include "bench/HeadlessGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsObjectInfo.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/Autopilot.h"
#include "game/gameplay/LevelLauncher.h"
#include "game/gameplay/PlayerController.h"
#include "game/shell/GameOptions.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

// One fixed step of stage 1 as it stands when the hero passes x = 1,000 (autopilot, --no-death):
// every static box, trigger and body counted from the live scene. Each step does what the game
// adds to Bullet's own work: the hero's ground and block casts, his run velocity, and the statics
// that scripts move (found by watching the scene). Once through our components on the live scene,
// once in a bare Bullet world built from the same shapes and poses with the same collision groups.

namespace {

constexpr float kSnapshotX = 1000.0f;
constexpr int kMaxFrames = 60 * 300;
// Frames watched to find the statics that scripts move.
constexpr int kWatchFrames = 30;
// The hero is put back where he stood this often, so every step runs over the same stretch.
constexpr int kRewindSteps = 50;

// The offset a moved static is given at step `i` (both sides move them alike).
glm::vec3 Bob(int64_t i) { return {0.0f, 0.05f * std::sin(static_cast<float>(i) * 0.3f), 0.0f}; }

struct StaticPart {
    engine::Ref<engine::Collider> collider;
    engine::ColliderShape shape;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool trigger = false;
    bool moved = false;
    int layer = 0;
    // Where its transform stood at the snapshot (engine side moves the transform).
    glm::vec3 objectPosition{0.0f};
};

struct BodyPart {
    engine::Ref<engine::Rigidbody> body;
    std::vector<engine::ColliderShape> solids;
    std::vector<glm::vec3> solidCentres;
    std::vector<engine::ColliderShape> triggers;
    std::vector<glm::vec3> triggerCentres;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    bool kinematic = false;
    bool gravity = true;
    float mass = 1.0f;
    unsigned constraints = 0;
};

glm::vec3 PoseOf(const engine::Collider& c, glm::quat* rotation) {
    const engine::Transform& t = *c.transform();
    const glm::vec3 s = t.lossyScale();
    *rotation = t.rotation();
    return t.position() + *rotation * (c.center() * s);
}

// The booted game at x = 1,000 and what its physics world holds.
struct Stage : benchsupport::HeadlessGame {
    std::vector<StaticPart> statics;
    std::vector<BodyPart> bodies;
    engine::Ref<game::PlayerController> hero;
    glm::vec3 heroStart{0.0f};
    glm::vec3 heroVelocity{0.0f};
    // His cast origins and body centre, from his feet.
    glm::vec3 groundOrigin{0.0f};
    glm::vec3 blockOrigin{0.0f};
    glm::vec3 bodyCentre{0.0f};
    bool ready = false;

    Stage() : HeadlessGame("physics-bench") {
        LaunchLevelOnAutopilot(1);
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            Frames(1);
            if (!hero)
                if (engine::GameObject* p = engine::GameObject::Find("Player"))
                    hero = p->GetComponent<game::PlayerController>();
            if (hero && hero->transform()->position().x >= kSnapshotX && hero->grounded) break;
        }
        if (!hero || hero->transform()->position().x < kSnapshotX) return;
        // What moves by itself over half a second (bobbing helicopters, lifts).
        std::map<const engine::Collider*, glm::vec3> before;
        Visit([&](engine::Collider& c) {
            glm::quat r;
            before[&c] = PoseOf(c, &r);
        });
        Frames(kWatchFrames);
        Visit([&](engine::Collider& c) {
            if (c.attachedRigidbody()) return;
            StaticPart s;
            s.collider = &c;
            s.shape = c.Shape(c.transform()->lossyScale());
            s.position = PoseOf(c, &s.rotation);
            s.trigger = c.isTrigger();
            s.layer = c.gameObject()->layer;
            const auto it = before.find(&c);
            s.moved = it != before.end() && glm::any(glm::greaterThan(glm::abs(it->second - s.position), glm::vec3(1e-5f)));
            s.objectPosition = c.transform()->position();
            statics.push_back(s);
        });
        engine::SceneManager::Instance().VisitAll([&](engine::GameObject& g) {
            if (!g.activeInHierarchy()) return;
            auto* rb = g.GetComponent<engine::Rigidbody>();
            if (!rb || !rb->isActiveAndEnabled()) return;
            BodyPart b;
            b.body = rb;
            b.position = g.transform().position();
            b.velocity = rb->velocity();
            b.kinematic = rb->isKinematic();
            b.gravity = rb->useGravity();
            b.mass = rb->mass();
            b.constraints = rb->constraints();
            for (engine::Collider* c : g.GetComponents<engine::Collider>()) {
                if (!c->isActiveAndEnabled()) continue;
                glm::quat r;
                const glm::vec3 centre = PoseOf(*c, &r) - b.position;
                const engine::ColliderShape shape = c->Shape(c->transform()->lossyScale());
                (c->isTrigger() ? b.triggers : b.solids).push_back(shape);
                (c->isTrigger() ? b.triggerCentres : b.solidCentres).push_back(centre);
            }
            bodies.push_back(b);
        });
        heroStart = hero->transform()->position();
        heroVelocity = hero->playerRigidbody->velocity();
        groundOrigin = hero->groundCheckPosition->position() - heroStart;
        blockOrigin = hero->blockCheckPosition->position() - heroStart;
        for (const BodyPart& b : bodies)
            if (b.body.Get() == hero->playerRigidbody.Get() && !b.solidCentres.empty()) bodyCentre = b.solidCentres[0];
        ready = true;
    }

    template <class F>
    static void Visit(F&& f) {
        engine::SceneManager::Instance().VisitAll([&](engine::GameObject& g) {
            if (!g.activeInHierarchy()) return;
            for (engine::Collider* c : g.GetComponents<engine::Collider>())
                if (c->isActiveAndEnabled()) f(*c);
        });
    }

    int Count(bool trigger) const {
        int n = 0;
        for (const StaticPart& s : statics) n += s.trigger == trigger ? 1 : 0;
        return n;
    }
    int Moved() const {
        int n = 0;
        for (const StaticPart& s : statics) n += s.moved ? 1 : 0;
        return n;
    }
    void Describe(benchmark::State& state) const {
        state.counters["static_solids"] = Count(false);
        state.counters["static_triggers"] = Count(true);
        state.counters["bodies"] = static_cast<double>(bodies.size());
        state.counters["moved_statics"] = Moved();
    }
};

// Booted once for both sides, on first use; gone before the program's statics.
std::unique_ptr<Stage> theStage;
Stage& TheStage() {
    if (!theStage) theStage = std::make_unique<Stage>();
    return *theStage;
}

// The hero's step as PlayerController makes it: ground and block casts, then his run velocity.
template <class Cast>
void HeroCasts(const Stage& stage, const glm::vec3& feet, uint32_t mask, Cast&& cast) {
    const glm::vec3 ground = feet + stage.groundOrigin;
    const glm::vec3 block = feet + stage.blockOrigin;
    cast(ground, ground - glm::vec3(0.0f, game::PlayerController::kGroundCheckDepth, 0.0f), mask);
    cast(block, block + glm::vec3(game::PlayerController::kBlockCheckReach, 0.0f, 0.0f), mask);
}

void BM_Stage1PhysicsStepComponents(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.ready) {
        state.SkipWithError("the hero did not reach x = 1,000");
        return;
    }
    game::PlayerController* hero = stage.hero.Get();
    engine::Rigidbody* body = hero->playerRigidbody.Get();
    engine::PhysicsSystem& physics = stage.physics;
    std::vector<std::pair<engine::Transform*, glm::vec3>> moved;
    for (const StaticPart& s : stage.statics)
        if (s.moved && s.collider) moved.emplace_back(s.collider->transform(), s.objectPosition);
    const uint32_t mask = hero->whatIsGround;
    int64_t i = 0;
    for (auto _ : state) {
        if (i % kRewindSteps == 0) {
            hero->transform()->SetPosition(stage.heroStart);
            body->SetVelocity(stage.heroVelocity);
        }
        for (auto& [t, at] : moved) t->SetPosition(at + Bob(i));
        HeroCasts(stage, hero->transform()->position(), mask, [](const glm::vec3& a, const glm::vec3& b, uint32_t m) {
            benchmark::DoNotOptimize(engine::Physics::Linecast(a, b, m));
        });
        glm::vec3 v = body->velocity();
        v.x = stage.heroVelocity.x;
        body->SetVelocity(v);
        physics.FixedStep();
        ++i;
    }
    stage.Describe(state);
    state.counters["objects_in_world"] = physics.objectCount();
}
BENCHMARK(BM_Stage1PhysicsStepComponents)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The same world with nothing of ours around it.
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
    const Stage* stage;
    uint32_t mask = 0;

    explicit BareWorld(const Stage& s) : stage(&s) {
        const Stage& stage = s;
        mask = stage.hero->whatIsGround;
        world.setForceUpdateAllAabbs(false);
        world.setGravity(engine::ToBt(stage.physics.gravity()));
        for (const StaticPart& s : stage.statics) {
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
        const engine::Rigidbody* heroBody = stage.hero->playerRigidbody.Get();
        for (const BodyPart& b : stage.bodies) {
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
            if (b.body.Get() == heroBody) {
                hero = rb.get();
                heroStart = rb->getWorldTransform();
                heroVelocity = engine::ToBt(stage.heroVelocity);
            }
            rigid.push_back(std::move(rb));
        }
    }
    ~BareWorld() {
        for (auto& rb : rigid) world.removeRigidBody(rb.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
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
    bool Cast(const glm::vec3& a, const glm::vec3& b, uint32_t mask) {
        LayerHit cb(engine::ToBt(a), engine::ToBt(b), mask);
        world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
        return cb.hasHit();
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
        HeroCasts(*stage, engine::ToGlm(hero->getWorldTransform().getOrigin()) - stage->bodyCentre, mask,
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
};

void BM_Stage1PhysicsStepBareBullet(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.ready || !stage.hero) {
        state.SkipWithError("the hero did not reach x = 1,000");
        return;
    }
    BareWorld bare(stage);
    if (!bare.hero) {
        state.SkipWithError("no hero body in the stage");
        return;
    }
    int64_t i = 0;
    for (auto _ : state) bare.Step(i++);
    stage.Describe(state);
    state.counters["objects_in_world"] = bare.world.getNumCollisionObjects();
}
BENCHMARK(BM_Stage1PhysicsStepBareBullet)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theStage.reset();
    return 0;
}
