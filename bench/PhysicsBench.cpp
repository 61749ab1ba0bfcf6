#include "engine/core/Engine.h"
#include "engine/core/EngineComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

// One fixed step of a runner scene: a capsule running at 8 m/s over a row of 300 static box
// tiles, through 30 static trigger boxes. The same bodies through our components and in a
// bare Bullet world set up the same way (static bounds updated only when moved).

namespace {

constexpr int kTiles = 300;
constexpr int kCoins = 30;
constexpr float kSpeed = 8.0f;
constexpr float kRadius = 0.4f;
constexpr float kHeight = 1.8f;
constexpr float kStart = 5.0f;
constexpr float kEnd = 290.0f;
constexpr int kWarmup = 50;

float CoinX(int i) { return 5.5f + 10.0f * static_cast<float>(i); }

class CoinCounter : public engine::Component {
public:
    int hits = 0;
    void OnTriggerEnter(engine::Collider&) override { ++hits; }
};

void BM_PhysicsStepComponents(benchmark::State& state) {
    static bool once = [] {
        engine::Log::Init({}, true);
        engine::RegisterEngineComponents();
        return true;
    }();
    (void)once;
    engine::Engine::Reset();
    engine::PhysicsSystem physics;
    auto& scene = engine::SceneManager::Instance();
    for (int i = 0; i < kTiles; ++i) {
        auto* tile = scene.CreateObject("tile");
        tile->transform().SetPosition({static_cast<float>(i), -0.5f, 0});
        tile->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 3});
    }
    std::vector<CoinCounter*> coins;
    for (int i = 0; i < kCoins; ++i) {
        auto* coin = scene.CreateObject("coin");
        coin->transform().SetPosition({CoinX(i), 1.0f, 0});
        auto* box = coin->AddComponent<engine::BoxCollider>();
        box->SetSize({0.5f, 0.5f, 0.5f});
        box->SetTrigger(true);
        coins.push_back(coin->AddComponent<CoinCounter>());
    }
    auto* hero = scene.CreateObject("hero");
    hero->transform().SetPosition({kStart, kHeight * 0.5f, 0});
    auto* capsule = hero->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(kRadius);
    capsule->SetHeight(kHeight);
    auto* rb = hero->AddComponent<engine::Rigidbody>();
    rb->SetFreezeRotation(true);

    auto step = [&] {
        if (hero->transform().position().x > kEnd) hero->transform().SetPosition({kStart, kHeight * 0.5f, 0});
        rb->SetVelocity({kSpeed, rb->velocity().y, 0});
        physics.FixedStep();
    };
    for (int i = 0; i < kWarmup; ++i) step();
    for (auto _ : state) step();

    int hits = 0;
    for (auto* c : coins) hits += c->hits;
    state.counters["coinHits"] = hits;
    state.counters["x"] = hero->transform().position().x;
    engine::Engine::Reset();
}
BENCHMARK(BM_PhysicsStepComponents)->Unit(benchmark::kMicrosecond)->Repetitions(9);

// The same world with nothing of ours around it.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape tileShape{btVector3(0.5f, 0.5f, 1.5f)};
    btBoxShape coinShape{btVector3(0.25f, 0.25f, 0.25f)};
    btCapsuleShape heroShape{kRadius, kHeight - 2.0f * kRadius};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::unique_ptr<btRigidBody> hero;

    BareWorld() {
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        for (int i = 0; i < kTiles; ++i)
            Add(&tileShape, btVector3(static_cast<float>(i), -0.5f, 0), btCollisionObject::CF_STATIC_OBJECT);
        for (int i = 0; i < kCoins; ++i)
            Add(&coinShape, btVector3(CoinX(i), 1.0f, 0),
                btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        btVector3 inertia;
        heroShape.calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, &heroShape, inertia);
        ci.m_startWorldTransform.setIdentity();
        ci.m_startWorldTransform.setOrigin(btVector3(kStart, kHeight * 0.5f, 0));
        ci.m_angularDamping = 0.05f;
        hero = std::make_unique<btRigidBody>(ci);
        hero->setAngularFactor(btVector3(0, 0, 0));
        hero->forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(hero.get());
    }
    ~BareWorld() {
        world.removeRigidBody(hero.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }
    void Add(btCollisionShape* shape, const btVector3& at, int flags) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->getWorldTransform().setOrigin(at);
        o->setCollisionFlags(flags);
        o->forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(o));
    }
    void Step() {
        btTransform& t = hero->getWorldTransform();
        if (t.getOrigin().x() > kEnd) {
            t.setOrigin(btVector3(kStart, kHeight * 0.5f, 0));
            hero->setInterpolationWorldTransform(t);
        }
        hero->setLinearVelocity(btVector3(kSpeed, hero->getLinearVelocity().y(), 0));
        world.stepSimulation(0.02f, 0);
    }
};

void BM_PhysicsStepBareBullet(benchmark::State& state) {
    BareWorld bare;
    for (int i = 0; i < kWarmup; ++i) bare.Step();
    for (auto _ : state) bare.Step();
    state.counters["x"] = bare.hero->getWorldTransform().getOrigin().x();
}
BENCHMARK(BM_PhysicsStepBareBullet)->Unit(benchmark::kMicrosecond)->Repetitions(9);

}  // namespace

BENCHMARK_MAIN();
