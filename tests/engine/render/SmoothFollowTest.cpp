/*
 * Checks how SmoothFollow moves a camera after its target. The fixture joins the two with a fixed
 * offset, and each test moves the target and then runs frames, since the camera moves only as
 * frames pass.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SmoothFollow.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::SmoothFollow;

class SmoothFollowTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto& scenes = engine::SceneManager::Instance();
        target = &scenes.CreateObject("Player")->transform();
        camera = &scenes.CreateObject("Camera")->transform();
        camera->SetPosition({0.0f, 3.0f, -10.0f});
        follow = camera->gameObject()->AddComponent<SmoothFollow>();
        follow->target = target;
        follow->offset = {2.0f, 1.0f, -10.0f};
    }

    engine::Transform* target = nullptr;
    engine::Transform* camera = nullptr;
    SmoothFollow* follow = nullptr;
};

TEST_F(SmoothFollowTest, KeepsTheOffsetFromItsTargetOrItsOwnHeight) {
    target->SetPosition({50.0f, 4.0f, 0.0f});
    Frames(1);
    // Target plus offset: 50 + 2, 4 + 1, 0 - 10.
    EXPECT_EQ(camera->position(), glm::vec3(52.0f, 5.0f, -10.0f));

    // From here the height stays at the 5 reached before, though the target climbs to 20.
    follow->followY = false;
    target->SetPosition({80.0f, 20.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(camera->position(), glm::vec3(82.0f, 5.0f, -10.0f));
}

TEST_F(SmoothFollowTest, DampingClosesPartOfTheDistanceEachFrame) {
    follow->damping = 6.0f;
    target->SetPosition({-2.0f, 2.0f, 0.0f});  // goal (0, 3, -10): where it is
    Frames(1);
    target->SetPosition({98.0f, 2.0f, 0.0f});
    Frames(1, 0.1f);  // 60 % of the way
    // The share is damping times frame time, 6 * 0.1 = 0.6, of the way from 0 to the goal 98 + 2 =
    // 100.
    EXPECT_NEAR(camera->position().x, 60.0f, 1e-3f);
    // 6 * 0.5 = 3 is held at 1.
    Frames(1, 0.5f);  // a long frame arrives, never overshoots
    EXPECT_NEAR(camera->position().x, 100.0f, 1e-3f);
}

TEST_F(SmoothFollowTest, DisabledOrWithoutTargetItStays) {
    follow->SetEnabled(false);
    target->SetPosition({50.0f, 0.0f, 0.0f});
    Frames(2);
    EXPECT_EQ(camera->position(), glm::vec3(0.0f, 3.0f, -10.0f));
    follow->SetEnabled(true);
    // Destroyed before a frame runs, or the camera would already have moved to x = 52.
    engine::Engine::Get().DestroyImmediate(target->gameObject());
    Frames(2);
    EXPECT_EQ(camera->position(), glm::vec3(0.0f, 3.0f, -10.0f));
}

}  // namespace
