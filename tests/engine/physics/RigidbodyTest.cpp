/*
 * Checks how rigid bodies move: falling and landing, the force modes, kinematic bodies, frozen
 * axes and rotation, teleporting, drag, and which body a collider belongs to. The tests build a
 * small scene with the fixture's helpers, advance it with Steps and then read positions and
 * velocities back. Expected values are worked out by hand from a step of 0.02 s and gravity of
 * 9.81, so changing either means redoing the numbers. A change made through a setter or a
 * transform is followed by at least one step before its effect on the motion is checked.
 */
#include "PhysicsFixture.h"

#include "engine/physics/Physics.h"

#include <glm/gtc/epsilon.hpp>

#include <functional>

using engine::ForceMode;
using engine::Rigidbody;

namespace physicstest {
namespace {

class RigidbodyTest : public PhysicsFixture {};

struct FallCase {
    const char* shape;
    std::function<void(engine::GameObject&)> add;
    float restY;  // the object's height when resting on the ground
};

TEST_F(RigidbodyTest, FallingBodiesLandOnTheGroundAndComeToRest) {
    // restY is half the shape's height minus its center offset: the 2 high box rests at 1, while
    // the offset box reaches from 0 to 1 above its object and so rests at 0.
    const std::vector<FallCase> cases = {
        {"sphere", [](engine::GameObject& g) { g.AddComponent<engine::SphereCollider>(); }, 0.5f},
        {"box", [](engine::GameObject& g) { g.AddComponent<engine::BoxCollider>()->SetSize({1, 2, 1}); }, 1.0f},
        {"capsule", [](engine::GameObject& g) { g.AddComponent<engine::CapsuleCollider>(); }, 1.0f},
        {"offset box",
         [](engine::GameObject& g) {
             auto* b = g.AddComponent<engine::BoxCollider>();
             b->SetCenter({0, 0.5f, 0});
         },
         0.0f},
    };
    Ground();
    float x = -8.0f;
    std::vector<Rigidbody*> bodies;
    for (const auto& c : cases) {
        auto* g = Object(c.shape, {x, 4.0f, 0});
        c.add(*g);
        bodies.push_back(g->AddComponent<Rigidbody>());
        // Spacing of 4 keeps the bodies from touching, so each lands on the ground alone.
        x += 4.0f;
    }
    // 20 steps are 0.4 s, about 0.8 units of free fall, so a body starting at 4 is near 3.2. This
    // shows that it falls there gradually instead of being put on the ground.
    Steps(20);
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_LT(PositionOf(bodies[i]).y, 3.5f) << cases[i].shape;
    Steps(130);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].shape);
        EXPECT_NEAR(PositionOf(bodies[i]).y, cases[i].restY, 0.03f);
        EXPECT_LT(glm::length(bodies[i]->velocity()), 0.05f);
        // With nothing pushing sideways, x must still be the starting value: -8, -4, 0 and 4.
        EXPECT_NEAR(PositionOf(bodies[i]).x, -8.0f + 4.0f * static_cast<float>(i), 1e-3f);
    }
}

TEST_F(RigidbodyTest, AddForceChangesVelocityAtTheNextStepOnly) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity change of a 2 kg body from 10 units along x
    };
    // Time counts for Force and Acceleration, mass for Force and Impulse. The 10 units therefore
    // give 0.1, 0.2, 5 and 10.
    const Case cases[] = {
        {ForceMode::Force, 10.0f * 0.02f / 2.0f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody* rb = Ball("ball", {0, 10, 0}, false);
        rb->SetMass(2.0f);
        Steps(1);
        rb->AddForce({10, 0, 0}, c.mode);
        // The force is held back until the next step, so the velocity reads as unchanged here.
        EXPECT_EQ(rb->velocity().x, 0.0f);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f);
        // A second step without a new AddForce must add nothing: a force is used up by the step
        // that applies it.
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f);
        // Each round puts its ball at the same place, so the last one has to be gone first or the
        // two would collide.
        engine::Engine::Get().DestroyImmediate(rb->gameObject());
    }
}

TEST_F(RigidbodyTest, ForcesAddUpWithGravityAndSetVelocity) {
    Rigidbody* rb = Ball("ball", {0, 10, 0});
    Steps(1);
    // Replaces the whole velocity, including the fall gained in the first step. That is why y
    // below shows one step of gravity, -0.1962, and not two.
    rb->SetVelocity({1, 0, 0});
    rb->AddForce({0, 0, 50});
    rb->AddForce({0, 0, 50});
    Steps(1);
    const glm::vec3 v = rb->velocity();
    EXPECT_NEAR(v.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v.y, -9.81f * 0.02f, 1e-4f);
    // The two forces of 50 add up to 100 and act for one step on the ball: 100 * 0.02 = 2, which
    // fits a mass of 1.
    EXPECT_NEAR(v.z, 100.0f * 0.02f, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyStaysAndIgnoresVelocityUntilSwitchedBack) {
    Rigidbody* rb = Ball("ball", {0, 10, 0});
    Steps(10);
    // Taken after ten steps of falling, so the body has a downward speed at the moment it turns
    // kinematic.
    const glm::vec3 held = PositionOf(rb);
    rb->SetKinematic(true);
    Steps(1);
    rb->SetVelocity({5, 5, 0});
    rb->AddForce({100, 0, 0});
    Steps(20);
    EXPECT_EQ(PositionOf(rb), held);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));

    // Back to dynamic, the body starts from rest. One step later it has the speed of a single step
    // of gravity; neither the earlier fall nor the velocity and force given while kinematic come
    // back.
    rb->SetKinematic(false);
    Steps(1);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
    EXPECT_EQ(rb->velocity().x, 0.0f);
    EXPECT_LT(PositionOf(rb).y, held.y);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
    Rigidbody* pusher = Ball("pusher", {-3, 0.5f, 0}, false);
    pusher->SetKinematic(true);
    Rigidbody* ball = Ball("ball", {0, 0.5f, 0}, false);
    // The pusher is moved by its transform before each step, 0.1 at a time or 5 units per second,
    // and goes from -3 to 1. The balls meet when their centers are 1 apart, so the pushed one
    // should end near 2; the check at 1.5 leaves room for some overlap.
    for (int i = 0; i < 40; ++i) {
        pusher->transform()->Translate({0.1f, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(PositionOf(pusher).x, 1.0f, 1e-4f);
    EXPECT_GT(PositionOf(ball).x, 1.5f);
}

TEST_F(RigidbodyTest, FrozenPositionAxisHoldsWhileTheOthersMove) {
    const unsigned freeze[] = {Rigidbody::FreezePositionX, Rigidbody::FreezePositionY, Rigidbody::FreezePositionZ};
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        Ground();
        // 0.3, 3.7 and -0.1 have no exact float value, so the exact comparison below would also
        // catch a frozen coordinate that is rounded again on its way through the simulation.
        Rigidbody* rb = Ball("ball", {0.3f, 3.7f, -0.1f});
        rb->SetConstraints(freeze[axis]);
        rb->SetVelocity({2, 2, 2});
        const glm::vec3 start = PositionOf(rb);
        // In 0.6 s the free x and z travel about 1.2. The free y first rises at 2 and then falls,
        // ending about 0.6 lower, still clear of the ground.
        Steps(30);
        const glm::vec3 now = PositionOf(rb);
        for (int other = 0; other < 3; ++other) {
            if (other == axis) EXPECT_EQ(now[other], start[other]);
            else EXPECT_GT(std::abs(now[other] - start[other]), 0.3f) << "axis " << other;
        }
        EXPECT_EQ(rb->velocity()[axis], 0.0f);
        // Removes this round's ground and ball, so the next axis starts from an empty scene.
        engine::SceneManager::Instance().Clear();
    }
}

TEST_F(RigidbodyTest, FreezingAtRunTimeHoldsTheCurrentCoordinateAndReleases) {
    Rigidbody* rb = Ball("ball", {0, 10, 0});
    Steps(10);
    rb->SetConstraints(Rigidbody::FreezePositionY);
    // Read with no step in between: the height held is the one at the time of the call, not the
    // one the body started from.
    const float y = PositionOf(rb).y;
    Steps(20);
    EXPECT_EQ(PositionOf(rb).y, y);
    rb->SetConstraints(0);
    Steps(5);
    EXPECT_LT(PositionOf(rb).y, y);
}

TEST_F(RigidbodyTest, FrozenRotationKeepsTheOrientationAgainstSpinAndContacts) {
    Ground();
    auto* g = Object("box", {0, 2, 0});
    // The tilt makes the box land on a corner or edge, where the contact would turn it if rotation
    // were free. The spin set below tries the same from the other side.
    g->transform().SetEulerAngles({0, 30, 20});
    g->AddComponent<engine::BoxCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetFreezeRotation(true);
    rb->SetAngularVelocity({3, 1, 2});
    const glm::quat start = g->transform().rotation();
    Steps(100);
    EXPECT_EQ(g->transform().rotation(), start);
    // Guards against passing for the wrong reason: the box has to have fallen from 2, not just
    // kept still.
    EXPECT_LT(g->transform().position().y, 1.5f);
}

TEST_F(RigidbodyTest, AFrozenRotationTurnedByAScriptIsTheOneKept) {
    // A tall box off its center: standing, it rests with the object at 1; laid on its side by
    // a script, the new rotation is the frozen one and it rests with the object at 0.5.
    Ground();
    auto* g = Object("box", {0, 3, 0});
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->SetSize({1, 3, 1});
    box->SetCenter({0, 0.5f, 0});
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetFreezeRotation(true);
    Steps(80);
    // The box is 3 high with its center 0.5 up, so its underside is 1.5 - 0.5 = 1 below the
    // object.
    EXPECT_NEAR(PositionOf(rb).y, 1.0f, 0.03f);
    // A quarter turn about z points the long side and the center offset sideways. What is left
    // below the object is half the width, 0.5.
    g->transform().SetEulerAngles({0, 0, 90});
    const glm::quat turned = g->transform().rotation();
    Steps(80);
    EXPECT_EQ(g->transform().rotation(), turned);
    EXPECT_NEAR(PositionOf(rb).y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsAndKeepsVelocity) {
    Rigidbody* rb = Ball("ball", {0, 5, 0}, false);
    rb->SetVelocity({1, 0, 0});
    Steps(10);
    rb->transform()->SetPosition({0, 20, 3});
    Steps(1);
    // The 0.2 travelled before the teleport is dropped. From the new x of 0, one step at the kept
    // speed of 1 adds 0.02.
    EXPECT_NEAR(PositionOf(rb).x, 0.02f, 1e-4f);
    EXPECT_NEAR(PositionOf(rb).y, 20.0f, 1e-4f);
    EXPECT_NEAR(PositionOf(rb).z, 3.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, DragSlowsAndNoGravityFloats) {
    Rigidbody* slow = Ball("slow", {0, 5, 0}, false);
    // Each step divides the speed by 1 + 5 * 0.02 = 1.1, so after 50 steps 10 has shrunk to about
    // 0.085.
    slow->SetDrag(5.0f);
    Rigidbody* free = Ball("free", {0, 5, 5}, false);
    slow->SetVelocity({10, 0, 0});
    free->SetVelocity({10, 0, 0});
    Steps(50);
    EXPECT_NEAR(free->velocity().x, 10.0f, 1e-4f);
    EXPECT_NEAR(PositionOf(free).y, 5.0f, 1e-5f);
    // 1 / (1 + drag * dt) per step.
    EXPECT_NEAR(slow->velocity().x, 10.0f * std::pow(1.0f / 1.1f, 50.0f), 0.01f);
}

}  // namespace
TEST_F(RigidbodyTest, AColliderBelongsToTheNearestRigidbodyAboveItThatIsOn) {
    struct Case {
        const char* name;
        // Makes the chain top > middle > the collider's object; the rigidbody it should find.
        std::function<Rigidbody*(engine::GameObject& top, engine::GameObject& middle, engine::GameObject& self)> make;
    };
    const Case cases[] = {
        {"none anywhere", [](auto&, auto&, auto&) -> Rigidbody* { return nullptr; }},
        {"on its own object", [](auto&, auto&, engine::GameObject& self) { return self.AddComponent<Rigidbody>(); }},
        {"two levels up", [](engine::GameObject& top, auto&, auto&) { return top.AddComponent<Rigidbody>(); }},
        {"the nearer of two", [](engine::GameObject& top, engine::GameObject& middle, auto&) {
             top.AddComponent<Rigidbody>();
             return middle.AddComponent<Rigidbody>();
         }},
        {"past a disabled one", [](engine::GameObject& top, engine::GameObject& middle, auto&) {
             // The search passes over a disabled body and goes on to the parent.
             middle.AddComponent<Rigidbody>()->SetEnabled(false);
             return top.AddComponent<Rigidbody>();
         }},
        {"the first enabled one of an object", [](auto&, engine::GameObject& middle, auto&) {
             middle.AddComponent<Rigidbody>()->SetEnabled(false);
             return middle.AddComponent<Rigidbody>();
         }},
        {"not one on an inactive object beside it", [](engine::GameObject& top, auto&, auto&) -> Rigidbody* {
             auto* other = engine::SceneManager::Instance().CreateObject("other", &top.transform());
             other->AddComponent<Rigidbody>();
             return nullptr;
         }},
        {"not one destroyed", [](auto&, engine::GameObject& middle, auto&) -> Rigidbody* {
             engine::Engine::Get().DestroyImmediate(middle.AddComponent<Rigidbody>());
             return nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* top = Object("top", {0, 5, 0});
        auto* middle = engine::SceneManager::Instance().CreateObject("middle", &top->transform());
        auto* self = engine::SceneManager::Instance().CreateObject("self", &middle->transform());
        auto* box = self->AddComponent<engine::BoxCollider>();
        // The bodies are added after the collider, and no step runs before the check, so the
        // answer has to follow changes in the hierarchy at once.
        Rigidbody* expected = c.make(*top, *middle, *self);
        EXPECT_EQ(box->attachedRigidbody(), expected);
        engine::Engine::Get().DestroyImmediate(top);
    }
}

TEST_F(RigidbodyTest, AStaticColliderPutUnderABodyFallsWithIt) {
    Ground();
    Rigidbody* ball = Ball("ball", {0, 6, 0});
    // With no Rigidbody on it or above it, the box is static and stays at 6 while the ball falls.
    engine::BoxCollider* box = Box("box", {3, 6, 0}, {1, 1, 1});
    Steps(2);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    const float ballY = PositionOf(ball).y;
    // Changing the parent alone moves the collider from the static world to the ball's body,
    // without a step.
    box->transform()->SetParent(ball->transform());
    EXPECT_EQ(box->attachedRigidbody(), ball);
    Steps(20);
    // Part of the ball's body now: carried down with it.
    EXPECT_LT(PositionOf(box).y, 5.5f);
    // The box joins where it is, so the height difference at the moment of joining has to last
    // through the fall.
    EXPECT_NEAR(PositionOf(box).y - PositionOf(ball).y, 6.0f - ballY, 1e-3f);
}

}  // namespace physicstest
