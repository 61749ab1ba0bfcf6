/*
 * Checks that the settings component controls world gravity only while enabled, and that a body's
 * friction decides whether it slides down a wall it is pushed against.
 */
#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"

namespace physicstest {

class PhysicsSettingsTest : public PhysicsFixture {};

TEST_F(PhysicsSettingsTest, GravityHoldsWhileTheSettingsAreEnabled) {
    auto* settings = Object("settings", {0, 0, 0})->AddComponent<engine::PhysicsSettings>();
    settings->gravity = {0, -20, 0};
    // Gravity was assigned after the component had been added and enabled, so switching it off and
    // on makes it take effect.
    settings->SetEnabled(false);
    settings->SetEnabled(true);
    EXPECT_EQ(engine::Physics::gravity(), glm::vec3(0, -20, 0));

    engine::Rigidbody* ball = Ball("ball", {0, 10, 0});
    Steps(50);  // one second
    // One second at 20 per second squared gives a fall speed of 20. The tolerance allows for
    // damping and stepping.
    EXPECT_NEAR(ball->velocity().y, -20.0f, 0.5f);

    settings->SetEnabled(false);
    EXPECT_EQ(engine::Physics::gravity(), engine::PhysicsSystem::kDefaultGravity);
}

// A body pushed sideways into a wall every step, as the hero runs into one in mid-air.
TEST_F(PhysicsSettingsTest, WithoutFrictionABodyPushedIntoAWallSlidesDownIt) {
    struct Case {
        float friction;
        bool slides;
        engine::Rigidbody* body = nullptr;
    };
    Case cases[] = {{0.0f, true}, {0.5f, false}};
    float z = 0.0f;
    for (Case& c : cases) {
        Box("wall", {1.0f, 5.0f, z}, {1.0f, 10.0f, 4.0f});
        engine::GameObject* g = Object("runner", {0.0f, 5.0f, z});
        g->AddComponent<engine::CapsuleCollider>();
        c.body = g->AddComponent<engine::Rigidbody>();
        c.body->SetFreezeRotation(true);
        c.body->SetFriction(c.friction);
        // Each wall is 4 deep, so pairs 20 apart along Z cannot touch one another and share the
        // same steps.
        z += 20.0f;
    }
    for (int i = 0; i < 25; ++i) {
        for (Case& c : cases) {
            // Only x is overwritten. Keeping y preserves the fall speed gathered so far, which is
            // what the test measures.
            glm::vec3 v = c.body->velocity();
            v.x = 8.0f;
            c.body->SetVelocity(v);
        }
        Steps(1);
    }
    for (const Case& c : cases) {
        // Free fall drops 9.81 / 2 * 0.5^2 = 1.2 in half a second.
        const float dropped = 5.0f - PositionOf(c.body).y;
        if (c.slides) {
            EXPECT_GT(dropped, 1.0f) << "friction " << c.friction;
        } else {
            EXPECT_LT(dropped, 0.5f) << "friction " << c.friction;
        }
    }
}

}  // namespace physicstest
