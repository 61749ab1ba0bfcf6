/*
 * Casts lines and rays into small scenes and checks which collider is hit, where, and under which
 * layer masks. Much of it concerns staying in step with the scene: transforms and colliders are
 * changed by script and the next cast must see the result, usually without a simulation step
 * between. Boxes and bodies come from the fixture, and expected hit points follow from centre
 * minus half size. Query batches are the exception, as they hold on to one view of the world until
 * they end.
 */
#include "PhysicsFixture.h"

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/platform/AssetFiles.h"

#include <cmath>
#include <functional>

using engine::Physics;
using engine::RaycastHit;

namespace physicstest {
namespace {

// These numbers must agree with the layer config file, which the test on layer names checks.
constexpr int kGround = 8;
constexpr int kObstacle = 10;

class RaycastTest : public PhysicsFixture {
protected:
    // One bit for each layer, so masks can be joined with |. The layer must lie between 0 and 31,
    // since a wider shift is undefined.
    static uint32_t Mask(int layer) { return 1u << layer; }
};

TEST_F(RaycastTest, LinecastDownFindsTheGround) {
    auto* ground = Ground(kGround);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({1, 5, 2}, {1, -5, 2}, Mask(kGround), &hit));
    EXPECT_EQ(hit.collider.Get(), ground);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    // The segment ends at y = 0.5, above the ground's top at 0, so a line must not reach past its
    // end point.
    EXPECT_FALSE(Physics::Linecast({1, 5, 2}, {1, 0.5f, 2}, Mask(kGround)));
    // The slab is 20 wide and ends at x = 10, so even with every layer allowed there is nothing at
    // x = 30.
    EXPECT_FALSE(Physics::Linecast({30, 5, 0}, {30, -5, 0}, Physics::kAllLayers));
}

TEST_F(RaycastTest, SkipsTriggersMaskedLayersAndDisabledColliders) {
    auto* ground = Ground(kGround);
    Box("trigger", {0, 2, 0}, {4, 1, 4}, true, kGround);
    auto* obstacle = Box("obstacle", {0, 4, 0}, {4, 1, 4}, false, kObstacle);
    auto* off = Box("off", {0, 6, 0}, {4, 1, 4}, false, kGround);
    // From above, the line meets off at 6, obstacle at 4, the trigger at 2 and the ground last.
    // Each case thus shows what is passed over before the expected hit.
    off->SetEnabled(false);
    struct Case {
        uint32_t mask;
        engine::Collider* expected;
    };
    const Case cases[] = {
        {Mask(kGround), ground},
        {Mask(kGround) | Mask(kObstacle), obstacle},
        {Physics::kAllLayers, obstacle},
        {Mask(kObstacle), obstacle},
        {Mask(3), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        RaycastHit hit;
        const bool found = Physics::Linecast({0, 10, 0}, {0, -10, 0}, c.mask, &hit);
        EXPECT_EQ(found, c.expected != nullptr);
        // On a miss the hit record is left with no collider, so the same comparison also covers
        // the null case.
        EXPECT_EQ(hit.collider.Get(), c.expected);
    }
    // Enabling the topmost box again makes it the nearest hit at once, with no step in between.
    off->SetEnabled(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 10, 0}, {0, -10, 0}, Physics::kAllLayers, &hit));
    EXPECT_EQ(hit.collider.Get(), off);
}

TEST_F(RaycastTest, DefaultMaskSkipsIgnoreRaycast) {
    // Layer 2 is left out of the mask used when none is given. Naming all layers explicitly brings
    // the box back.
    Box("hidden", {0, 0, 0}, {1, 1, 1}, false, 2);
    EXPECT_FALSE(Physics::Linecast({0, 5, 0}, {0, -5, 0}));
    EXPECT_TRUE(Physics::Linecast({0, 5, 0}, {0, -5, 0}, Physics::kAllLayers));
}

TEST_F(RaycastTest, StaticColliderMovedByScriptIsHitAtItsNewPlace) {
    auto* wall = Box("wall", {5, 0, 0}, {1, 4, 4});
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {10, 0, 0}, Physics::kAllLayers));
    wall->transform()->SetPosition({0, 0, 20});
    // No step has run since the move, so the cast itself must bring the moved static up to date.
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {10, 0, 0}, Physics::kAllLayers));
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 0, 10}, {0, 0, 30}, Physics::kAllLayers, &hit));
    // The wall's centre is at z = 20 and it is 4 deep, so the near face lies at 20 - 2 = 18.
    EXPECT_NEAR(hit.point.z, 18.0f, 1e-3f);

    // A moved parent carries its children's colliders; scale grows the shape.
    auto* holder = Object("holder", {0, 0, 0});
    // The holder still stands at the origin, so the wall's local position equals its world
    // position and the sums below can start from z = 20.
    wall->transform()->SetParent(&holder->transform());
    holder->transform().SetPosition({0, 0, -20});
    holder->transform().SetLocalScale({1, 1, 3});
    ASSERT_TRUE(Physics::Linecast({0, 0, 10}, {0, 0, 100}, Physics::kAllLayers, &hit));
    // Centre at z = 3 * 20 - 20 = 40, half depth 3 * 2.
    EXPECT_NEAR(hit.point.z, 34.0f, 1e-3f);
}

TEST_F(RaycastTest, AMovedStaticJoinsABodyItIsPutUnderOrThatAppearsAboveIt) {
    // Each wall moves once under no body first, so the later moves are not its first look.
    auto* walls = Object("walls", {0, 0, 0});
    auto* reparented = Box("reparented", {5, 0, 0}, {1, 1, 1});
    auto* underNewBody = Box("underNewBody", {-5, 0, 0}, {1, 1, 1});
    underNewBody->transform()->SetParent(&walls->transform());
    // Each wall shifts by 1 along z and is then stepped, so physics has already handled it as a
    // moved static when it joins a body.
    for (auto* wall : {reparented, underNewBody}) wall->transform()->SetPosition(wall->transform()->position() + glm::vec3(0, 0, 1));
    Steps(1);

    // Without gravity and at a steady 10 upwards, the height reached depends only on the number of
    // steps.
    const auto launch = [](engine::GameObject* g) {
        auto* rb = g->AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetVelocity({0, 10, 0});
    };
    auto* body = Object("body", {5, 0, 0});
    launch(body);
    // Here the body exists first and the wall is put under it. With walls below it is the other
    // way round: the child is already there when its parent becomes a body.
    reparented->transform()->SetParent(&body->transform());
    reparented->transform()->SetPosition({5, 0, 0});
    launch(walls);
    underNewBody->transform()->SetPosition({-5, 0, 0});
    Steps(30);
    // Both walls rose with their bodies.
    const float top = 0.5f + 10.0f * 30.0f * engine::Time::fixedDeltaTime;
    for (const float x : {5.0f, -5.0f}) {
        RaycastHit hit;
        // The line is long enough to meet a wall whether it rose or stayed. One left behind as a
        // static would be hit at 0.5 and fail the height check.
        ASSERT_TRUE(Physics::Linecast({x, 20, 0}, {x, -20, 0}, Physics::kAllLayers, &hit)) << x;
        EXPECT_NEAR(hit.point.y, top, 0.3f) << x;
    }
}

// The world keeps each static where it last put it and looks again only at what changed: a
// cast after any of these changes finds the wall where the scene now has it.
TEST_F(RaycastTest, ACastFindsAStaticWhereverTheLastChangeLeftIt) {
    struct Case {
        const char* what;
        std::function<void(engine::GameObject& top, engine::GameObject& mid, engine::BoxCollider& wall)> change;
        float hitX;  // where a cast along +x meets the wall; NAN: it doesn't
    };
    const auto cast = [] { return Physics::Linecast({0, 0, 0}, {30, 0, 0}, Physics::kAllLayers); };
    // Unchanged, top is at 0, mid at 2 and the wall 3 further on, so the centre is at x = 5 and
    // the near face at 4.5. Each hitX follows from the same sum after the change.
    const Case cases[] = {
        {"nothing", [](auto&, auto&, auto&) {}, 4.5f},
        {"top moved", [](auto& top, auto&, auto&) { top.transform().SetPosition({3, 0, 0}); }, 7.5f},
        {"top turned away", [](auto& top, auto&, auto&) { top.transform().SetLocalEulerAngles({0, 180, 0}); }, NAN},
        {"mid scaled", [](auto&, auto& mid, auto&) { mid.transform().SetLocalScale({2, 2, 2}); }, 7.0f},
        {"mid and the wall moved", [](auto&, auto& mid, auto& wall) {
             mid.transform().SetLocalPosition({4, 0, 0});
             wall.transform()->SetLocalPosition({4, 0, 0});
         }, 7.5f},
        {"mid put under a root elsewhere", [](auto&, auto& mid, auto&) {
             auto* other = engine::SceneManager::Instance().CreateObject("other");
             other->transform().SetPosition({6, 0, 0});
             // The local position is kept, so the wall's centre moves to 6 + 2 + 3 = 11.
             mid.transform().SetParent(&other->transform(), false);
         }, 10.5f},
        {"moved before a step, then again before the cast", [this](auto&, auto&, auto& wall) {
             // The step lets the world take in the first move. The second must be noticed as well,
             // instead of the wall counting as up to date.
             wall.transform()->SetLocalPosition({4, 0, 0});
             Steps(1);
             wall.transform()->SetLocalPosition({6, 0, 0});
         }, 7.5f},
        {"moved before a step, then turned", [this](auto&, auto&, auto& wall) {
             wall.transform()->SetLocalPosition({4, 0, 0});
             Steps(1);
             // The centre stays at x = 6, but a box turned by 45 degrees meets the ray with an
             // edge, half a diagonal in front of it.
             wall.transform()->SetLocalEulerAngles({0, 45, 0});
         }, 6.0f - 0.5f * std::sqrt(2.0f)},
        {"moved before a step, then its center shifted", [this](auto&, auto&, auto& wall) {
             wall.transform()->SetLocalPosition({4, 0, 0});
             Steps(1);
             wall.SetCenter({1, 0, 0});
         }, 6.5f},
        {"off center, moved before a step, then scaled", [this](auto&, auto&, auto& wall) {
             wall.SetCenter({1, 0, 0});
             wall.transform()->SetLocalPosition({4, 0, 0});
             Steps(1);
             // Scale acts on the offset as well as the size: the centre is at 2 + 4 + 1 * 2 = 8
             // and the half width is 1, giving 7.
             wall.transform()->SetLocalScale({2, 2, 2});
         }, 7.0f},
        {"moved while switched off", [](auto&, auto&, auto& wall) {
             wall.SetEnabled(false);
             wall.transform()->SetLocalPosition({6, 0, 0});
             wall.SetEnabled(true);
         }, 7.5f},
        {"top moved again after mid took a collider of its own", [&cast](auto& top, auto& mid, auto&) {
             top.transform().SetPosition({3, 0, 0});
             EXPECT_TRUE(cast());
             // The template keyword is required because mid's type is deduced in a generic lambda.
             // The new box on mid becomes the nearer one, and after the last move its face is at 6
             // + 2 - 0.5 = 7.5.
             mid.template AddComponent<engine::BoxCollider>();
             EXPECT_TRUE(cast());
             top.transform().SetPosition({6, 0, 0});
         }, 7.5f},
        {"top moved again after a static root was put under it", [&cast](auto& top, auto&, auto&) {
             auto* other = engine::SceneManager::Instance().CreateObject("other");
             other->transform().SetPosition({20, 0, 0});
             other->AddComponent<engine::BoxCollider>();
             top.transform().SetPosition({3, 0, 0});
             EXPECT_TRUE(cast());
             // The world place is kept, so the local x becomes 20 - 3 = 17. When top goes to -10
             // the box follows to 7, with its face at 6.5, while the wall ends up behind the ray's
             // start.
             other->transform().SetParent(&top.transform(), true);
             EXPECT_TRUE(cast());
             top.transform().SetPosition({-10, 0, 0});
         }, 6.5f},
        {"switched off", [](auto&, auto&, auto& wall) { wall.SetEnabled(false); }, NAN},
        {"mid's object gone", [](auto&, auto& mid, auto&) { engine::Engine::Get().DestroyImmediate(&mid); }, NAN},
        {"mid's object gone, told only to a newer world", [this](auto&, auto& mid, auto&) {
             {
                 // A second system lives only for this block and is there when mid is destroyed.
                 // The fixture's older world must still drop the wall, so its object count has to
                 // reach 0.
                 engine::PhysicsSystem newer;
                 engine::Engine::Get().DestroyImmediate(&mid);
             }
             EXPECT_EQ(physics->objectCount(), 0);
         }, NAN},
        {"moved while another world looked", [](auto&, auto&, auto& wall) {
             // Two worlds watch the same scene. The second one's Sync must not use up the news of
             // the move before the fixture's world has seen it.
             engine::PhysicsSystem second;
             second.Sync();
             wall.transform()->SetLocalPosition({6, 0, 0});
             second.Sync();
         }, 7.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* top = Object("top", {0, 0, 0});
        auto* mid = engine::SceneManager::Instance().CreateObject("mid", &top->transform());
        mid->transform().SetLocalPosition({2, 0, 0});
        auto* wall = engine::SceneManager::Instance().CreateObject("wall", &mid->transform())->AddComponent<engine::BoxCollider>();
        wall->transform()->SetLocalPosition({3, 0, 0});
        // A cast and a step first, so the world holds the wall and has seen it unchanged.
        EXPECT_TRUE(cast());
        Steps(1);
        EXPECT_TRUE(cast());
        // The world already holds the wall as unchanged at this point, so what is tested is
        // noticing a change and not the first placement.
        c.change(*top, *mid, *wall);
        RaycastHit hit;
        const bool found = Physics::Linecast({0, 0, 0}, {30, 0, 0}, Physics::kAllLayers, &hit);
        EXPECT_EQ(found, !std::isnan(c.hitX));
        if (found && !std::isnan(c.hitX)) {
            EXPECT_NEAR(hit.point.x, c.hitX, 1e-3f);
        }
        // And once more after a step, for the step's own look.
        Steps(1);
        EXPECT_EQ(cast(), !std::isnan(c.hitX));
        engine::Engine::Get().DestroyImmediate(top);
        // Some cases leave further roots behind, such as other, and these must go too or the next
        // case would hit them.
        for (auto* g : engine::SceneManager::Instance().roots()) engine::Engine::Get().DestroyImmediate(g);
        EXPECT_FALSE(cast());
    }
}

TEST_F(RaycastTest, RaycastHonoursDirectionAndDistance) {
    Box("wall", {5, 0, 0}, {1, 4, 4});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, 10.0f, Physics::kAllLayers, &hit));
    // The direction has length 2, yet the distance comes back in world units as 4.5, so the
    // vector's length does not scale the result.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 4.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, 100.0f));
    // A zero vector names no direction, and the cast reports no hit instead of failing.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100.0f));
}

TEST_F(RaycastTest, HitsTheChildColliderOfABodyThatMoved) {
    auto* body = Object("body", {0, 10, 0});
    auto* rb = body->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    auto* top = body->AddComponent<engine::BoxCollider>();
    auto* foot = engine::SceneManager::Instance().CreateObject("foot", &body->transform());
    foot->transform().SetLocalPosition({3, 0, 0});
    foot->layer = kObstacle;
    // The foot has no body of its own, so its sphere becomes part of the parent's shape, but a hit
    // must still name this collider and respect its own layer.
    auto* footBox = foot->AddComponent<engine::SphereCollider>();
    rb->SetVelocity({0, -10, 0});
    // Fifty steps at 10 per second bring the body from y = 10 down to 0, and the foot with it.
    Steps(50);
    EXPECT_NEAR(PositionOf(rb).y, 0.0f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({3, 5, 0}, {3, -5, 0}, Physics::kAllLayers, &hit));
    EXPECT_EQ(hit.collider.Get(), footBox);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    ASSERT_TRUE(Physics::Linecast({0, 5, 0}, {0, -5, 0}, Physics::kAllLayers, &hit));
    EXPECT_EQ(hit.collider.Get(), top);
    // The mask is tested against the foot's own layer, kObstacle, so a mask for kGround alone
    // misses it.
    EXPECT_FALSE(Physics::Linecast({3, 5, 0}, {3, -5, 0}, Mask(kGround)));
    // Moving the child on the body moves its part of the shape.
    foot->transform().SetLocalPosition({-3, 0, 0});
    // The foot was moved after the last step, so the cast has to take up its new place on the body
    // by itself.
    ASSERT_TRUE(Physics::Linecast({-3, 5, 0}, {-3, -5, 0}, Physics::kAllLayers, &hit));
    EXPECT_EQ(hit.collider.Get(), footBox);
}

TEST_F(RaycastTest, LayerNamesComeFromTheConfigFile) {
    std::string text, error;
    ASSERT_TRUE(engine::AssetFiles::Read("config/layers.json", text, error)) << error;
    ASSERT_TRUE(engine::Layers::Load(text, "config/layers.json"));
    EXPECT_EQ(engine::Layers::NameToLayer("Ground"), kGround);
    EXPECT_EQ(engine::Layers::NameToLayer("Obstacle"), kObstacle);
    Ground(kGround);
    EXPECT_TRUE(Physics::Linecast({0, 1, 0}, {0, -1, 0}, engine::Layers::GetMask(std::string("Ground"))));
    // The same line crosses the same ground, so only the mask looked up by name can make it miss.
    EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, -1, 0}, engine::Layers::GetMask(std::string("Coin"))));
}

TEST_F(RaycastTest, QueriesInABatchShareTheSyncOfTheFirst) {
    auto* box = Box("box", {0, 2, 0}, {1, 1, 1}, false, kGround);
    const auto hits = [] { return Physics::Linecast({0, 10, 0}, {0, -10, 0}, Mask(kGround)); };
    {
        Physics::QueryBatch batch;
        // The first query brings the world up to date, and later ones inside the batch reuse that
        // view.
        EXPECT_TRUE(hits());
        // The box leaves the line, but a cast in the open batch must still hit it at its old
        // place. Code that moves colliders within a batch cannot count on seeing the move there.
        box->transform()->SetPosition({5, 2, 0});
        {
            Physics::QueryBatch inner;
            EXPECT_TRUE(hits()) << "the world as synced when the batch began";
        }
        // The end of the inner batch must not end the outer one, so the old view still holds here.
        EXPECT_TRUE(hits());
    }
    // With the outer batch closed, an ordinary cast takes in the move and misses.
    EXPECT_FALSE(hits());
    // A later batch starts from the scene as it is now and inherits nothing from the earlier one.
    Physics::QueryBatch batch;
    EXPECT_FALSE(hits());
}

}  // namespace
}  // namespace physicstest
