/*
 * Checks how the physics world stays in line with the scene: loading from JSON, unloading, a
 * system created late, switching bodies on and off, compound bodies, shape changes and repeatable
 * results. Most tests change components or objects and then look at objectCount, which shows how
 * many separate objects the world holds, or at where things come to rest. The fixture's physics
 * pointer owns the system, and some tests replace it to start from a fresh world.
 */
#include "PhysicsFixture.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"

namespace physicstest {
namespace {

using engine::Engine;
using engine::SceneManager;

class WorldTest : public PhysicsFixture {};

// The ground box is centered at -0.5 and 1 high, so its top is at 0. The hero's capsule is
// centered at 0.9 and 1.8 high, which puts its lowest point at the object's own position: standing
// on the ground, the hero is at y = 0. The sensor has no Rigidbody of its own and so belongs to
// the hero's.
constexpr const char* kScene = R"({"objects": [
  {"name": "ground", "transform": {"position": [0, -0.5, 0]},
   "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "hero", "layer": 9, "transform": {"position": [0, 3, 0]},
   "components": [
     {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
     {"type": "Rigidbody", "mass": 2, "drag": 0.5, "freezeRotation": true, "freezePositionZ": true}],
   "children": [{"name": "sensor", "components": [{"type": "SphereCollider", "radius": 1, "isTrigger": true}]}]},
  {"name": "zone", "components": [{"type": "BoxCollider", "isTrigger": true, "center": [0, 5, 0]}]}
]})";

TEST_F(WorldTest, SceneFieldsReachTheComponents) {
    SceneManager::Instance().BuildFromJson(kScene, "test", nullptr);
    auto* hero = SceneManager::Instance().Find("hero");
    auto* rb = hero->GetComponent<engine::Rigidbody>();
    auto* capsule = hero->GetComponent<engine::CapsuleCollider>();
    EXPECT_EQ(rb->mass(), 2.0f);
    EXPECT_EQ(rb->drag(), 0.5f);
    EXPECT_TRUE(rb->freezeRotation());
    // The two JSON flags end up as bits of one mask, so an exact match also shows that no other
    // axis is frozen.
    EXPECT_EQ(rb->constraints(), engine::Rigidbody::FreezeRotation | engine::Rigidbody::FreezePositionZ);
    EXPECT_EQ(capsule->radius(), 0.4f);
    EXPECT_EQ(capsule->height(), 1.8f);
    EXPECT_EQ(capsule->center(), glm::vec3(0, 0.9f, 0));
    EXPECT_TRUE(SceneManager::Instance().Find("sensor")->GetComponent<engine::SphereCollider>()->isTrigger());
    EXPECT_EQ(capsule->attachedRigidbody(), rb);
    // Asking for the base type Collider finds the sphere, and the body is found on the parent.
    EXPECT_EQ(SceneManager::Instance().Find("sensor")->GetComponent<engine::Collider>()->attachedRigidbody(), rb);
    EXPECT_EQ(SceneManager::Instance().Find("ground")->GetComponent<engine::Collider>()->attachedRigidbody(), nullptr);
    const auto* info = engine::TypeRegistry::Instance().Find("BoxCollider");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsA("Collider"));
}

TEST_F(WorldTest, UnloadingTheSceneLeavesTheWorldEmpty) {
    SceneManager::Instance().BuildFromJson(kScene, "test", nullptr);
    // Ground, zone, the hero's body and its sensor.
    EXPECT_EQ(physics->objectCount(), 4);
    Steps(100);
    // The sensor's sphere has radius 1 around the hero's feet. If it were solid it would hold the
    // hero at 1; as a trigger it lets the capsule reach the ground.
    EXPECT_NEAR(SceneManager::Instance().Find("hero")->transform().position().y, 0.0f, 0.03f);
    SceneManager::Instance().Find("sensor")->SetActive(false);
    // The sensor counts apart from the hero's body, so switching it off takes away exactly one
    // object.
    EXPECT_EQ(physics->objectCount(), 3);
    SceneManager::Instance().Clear();
    EXPECT_EQ(physics->objectCount(), 0);
    // This line would cross both the zone and the ground if either were still in the world.
    EXPECT_FALSE(engine::Physics::Linecast({0, 5, 0}, {0, -5, 0}, engine::Physics::kAllLayers));
}

TEST_F(WorldTest, ComponentsMadeBeforeTheSystemJoinIt) {
    // From here until the new system is added, the ground and ball are created with no physics
    // system around.
    physics.reset();
    Ground();
    Ball("ball", {0, 3, 0});
    physics = std::make_unique<engine::PhysicsSystem>();
    // Passes a plain pointer; physics keeps ownership.
    Engine::Get().AddSystem(physics.get());
    EXPECT_EQ(physics->objectCount(), 2);
    EXPECT_EQ(engine::PhysicsSystem::Instance(), physics.get());
}

TEST_F(WorldTest, DisablingTheRigidbodyLeavesAStaticCollider) {
    engine::Rigidbody* rb = Ball("ball", {0, 5, 0});
    Steps(10);
    rb->SetEnabled(false);
    // The ball was falling when its body was disabled. Its collider stays behind as a static one,
    // at this height.
    const glm::vec3 held = PositionOf(rb);
    Steps(20);
    EXPECT_EQ(PositionOf(rb), held);
    engine::Rigidbody* other = Ball("other", {0, 8, 0});
    Steps(100);
    // The second ball comes to rest on top of the first: two radii of 0.5 put its center 1 higher.
    EXPECT_NEAR(PositionOf(other).y, held.y + 1.0f, 0.03f);
    rb->SetEnabled(true);
    Steps(10);
    // Ten steps of falling from rest give about 0.2, so 0.1 is a cautious limit.
    EXPECT_LT(PositionOf(rb).y, held.y - 0.1f);
    EXPECT_EQ(physics->objectCount(), 2);
}

TEST_F(WorldTest, ChildCollidersMakeOneBody) {
    Ground();
    auto* body = Object("body", {0, 5, 0});
    // The body exists before it has a collider. The legs added below must join it, which the count
    // of 2, ground plus one body, confirms.
    body->AddComponent<engine::Rigidbody>()->SetFreezeRotation(true);
    for (float x : {-2.0f, 2.0f}) {
        auto* leg = SceneManager::Instance().CreateObject("leg", &body->transform());
        leg->transform().SetLocalPosition({x, -1, 0});
        leg->AddComponent<engine::BoxCollider>();
    }
    EXPECT_EQ(physics->objectCount(), 2);
    Steps(150);
    // The legs rest on the ground; the body floats a leg above them.
    EXPECT_NEAR(body->transform().position().y, 1.5f, 0.03f);
    EXPECT_NEAR(body->transform().position().x, 0.0f, 1e-3f);
}

TEST_F(WorldTest, ChangingAShapeAtRunTimeRebuildsIt) {
    Ground();
    auto* g = Object("hero", {0, 3, 0});
    auto* capsule = g->AddComponent<engine::CapsuleCollider>();
    g->AddComponent<engine::Rigidbody>()->SetFreezeRotation(true);
    Steps(100);
    EXPECT_NEAR(g->transform().position().y, 1.0f, 0.03f);
    // Height and center change together so that the lowest point stays 0.5 + 0.5 = 1 below the
    // object. If just one of them took effect, the resting height would move away from 1.
    capsule->SetHeight(1.0f);
    capsule->SetCenter({0, -0.5f, 0});
    Steps(100);
    EXPECT_NEAR(g->transform().position().y, 1.0f, 0.03f);
    capsule->SetDirection(0);
    capsule->SetCenter({0, 0, 0});
    Steps(100);
    // Centered on the object again and lying along x, the capsule reaches 0.5 below it.
    EXPECT_NEAR(g->transform().position().y, 0.5f, 0.03f);
    EXPECT_TRUE(engine::Physics::Linecast({0.4f, 3, 0}, {0.4f, -3, 0}, engine::Physics::kAllLayers));
}

// Same scene, same inputs: the same poses to the bit.
TEST_F(WorldTest, StepsAreDeterministic) {
    auto run = [&] {
        // The scene is emptied and the system replaced, so the second run cannot inherit anything
        // from the first, such as stored contacts or the order in which bodies were added.
        SceneManager::Instance().Clear();
        physics.reset();
        physics = std::make_unique<engine::PhysicsSystem>();
        Engine::Get().AddSystem(physics.get());
        Ground();
        for (int i = 0; i < 5; ++i) {
            Box("step", {static_cast<float>(i) * 1.5f, 0.25f * static_cast<float>(i), 0}, {1, 0.5f, 3});
        }
        std::vector<engine::Rigidbody*> bodies;
        for (int i = 0; i < 6; ++i) {
            // Neighbors start about 1.04 apart, just short of touching. The sideways speed then
            // sends them onto the steps, so the runs compare many contacts and not just free fall.
            engine::Rigidbody* rb = Ball("b", {0.3f * static_cast<float>(i), 3.0f + static_cast<float>(i), 0.1f});
            rb->SetVelocity({2, 0, 0.5f});
            bodies.push_back(rb);
        }
        Steps(120);
        std::vector<glm::vec3> out;
        // Positions are copied out because the next run clears the scene and with it these bodies.
        for (auto* rb : bodies) out.push_back(PositionOf(rb));
        return out;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    // Exact comparison on purpose: a tolerance would hide small differences that grow over a
    // longer run.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

}  // namespace
}  // namespace physicstest
