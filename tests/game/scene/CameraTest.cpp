/*
 * Steps three camera behaviours frame by frame and compares field of view, orthographic size or
 * height with values worked out by hand. Each fixture builds a small world from bare objects in
 * SetUp; the behaviours take up their hero on the first frame, so a test that needs another
 * starting state changes it before calling Frames. The perspective zoom also subscribes to the
 * static player death event, which outlives a single world, so its tests compare listener counts
 * instead of expecting fixed ones.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/PlayerController.h"
#include "game/scene/CameraGroundFollow.h"
#include "game/scene/CameraPerspectiveZom.h"
#include "game/scene/Camera_Zoom.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace scenetest {
namespace {

using engine::GameObject;
using game::CameraGroundFollow;
using game::CameraPerspectiveZom;
using game::Camera_Zoom;
using game::PlayerController;

// The rig and the camera are separate objects, and neither the camera nor the hero is assigned to
// the component. The hero carries the tag Player, which the component's own error message names.
class PerspectiveZoomTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto& scenes = engine::SceneManager::Instance();
        camera = scenes.CreateObject("Camera")->AddComponent<engine::Camera>();
        camera->fieldOfView = 60.0f;
        hero = scenes.CreateObject("Player");
        hero->tag = "Player";
        zoom = scenes.CreateObject("CameraRig")->AddComponent<CameraPerspectiveZom>();
    }

    void HeroAt(float y) { hero->transform().SetPosition({0.0f, y, 0.0f}); }

    engine::Camera* camera = nullptr;
    GameObject* hero = nullptr;
    CameraPerspectiveZom* zoom = nullptr;
};

// The height on the first frame becomes the reference for later zooming, so the hero is placed
// before that frame and not after it.
TEST_F(PerspectiveZoomTest, StartTakesTheHeroAndHisHeight) {
    HeroAt(3.0f);
    Frames(1);
    EXPECT_EQ(zoom->Player.Get(), hero);
    EXPECT_EQ(zoom->basePos, 3.0f);
    EXPECT_EQ(zoom->curHeight, 3.0f);
}

// The first frame fixes the base height at 0. From there the target is 50 plus 10 per unit: 2
// gives 70, -3 gives 20, and 11 gives exactly the upper limit of 160, where 40 is held too.
TEST_F(PerspectiveZoomTest, TargetFollowsTheHeightAboveTheStart) {
    struct Case {
        float height;
        float target;
    };
    Frames(1);
    for (const Case& c : std::vector<Case>{{0.0f, 50.0f}, {2.0f, 70.0f}, {-3.0f, 20.0f}, {11.0f, 160.0f}, {40.0f, 160.0f}}) {
        SCOPED_TRACE(c.height);
        HeroAt(c.height);
        Frames(1);
        EXPECT_FLOAT_EQ(zoom->fovClamped, c.target);
    }
}

// Every frame closes 2 percent of the gap, so the camera approaches 70 without jumping. After 900
// more frames the rest is multiplied by 0.98^900, about 1e-8, far inside the tolerance.
TEST_F(PerspectiveZoomTest, FieldOfViewMovesTwoPercentOfTheRestPerFrame) {
    Frames(1);
    HeroAt(2.0f);
    for (int i = 0; i < 3; ++i) {
        const float before = camera->fieldOfView;
        Frames(1);
        EXPECT_FLOAT_EQ(camera->fieldOfView, before + (70.0f - before) * 0.02f);
    }
    // The step does not depend on the frame time.
    const float before = camera->fieldOfView;
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, before + (70.0f - before) * 0.02f);
    Frames(900);
    EXPECT_NEAR(camera->fieldOfView, 70.0f, 1e-3f);
}

// At height 30 the target is the limit of 160, and 600 frames bring the camera close to it.
// Clearing the capture first makes ten frames give exactly ten messages; back at height 0 the
// target is 50 and the messages stop.
TEST_F(PerspectiveZoomTest, EveryFrameAboveOneHundredFortyDegreesIsLogged) {
    Frames(1);
    HeroAt(30.0f);
    Frames(600);
    EXPECT_NEAR(camera->fieldOfView, 160.0f, 1e-2f);
    engine::Log::ClearCapture();
    Frames(10);
    EXPECT_EQ(engine::Log::Count("fsdfsd"), 10u);

    HeroAt(0.0f);
    Frames(600);
    engine::Log::ClearCapture();
    Frames(10);
    EXPECT_EQ(engine::Log::Count("fsdfsd"), 0u);
}

TEST_F(PerspectiveZoomTest, BelowTheStartTheExtraZoomInPullsTowardsTheLowerBound) {
    // Hero 5 below the start: bounds 0 and 30, the probe of 16 lies between them.
    struct Case {
        float timeBeforeZoomIn;
        bool zoomIn;
        float target;
    };
    const float dt = 1.0f / 60.0f;
    for (const Case& c : std::vector<Case>{{1e6f, false, 16.0f}, {0.0f, true, 16.0f - 16.0f * dt}}) {
        SCOPED_TRACE(c.timeBeforeZoomIn);
        // Each case needs a rig whose first frame has not run yet. After the reset only the local
        // objects may be used: the fixture's camera, hero and zoom pointers belong to the world
        // before it.
        engine::Engine::Reset();
        auto& scenes = engine::SceneManager::Instance();
        scenes.CreateObject("Camera")->AddComponent<engine::Camera>();
        GameObject* player = scenes.CreateObject("Player");
        player->tag = "Player";
        auto* z = scenes.CreateObject("CameraRig")->AddComponent<CameraPerspectiveZom>();
        z->timeBeforeZoomIn = c.timeBeforeZoomIn;
        // This frame takes height 0 as the base, so the move to -5 afterwards counts as five units
        // below the start.
        Frames(1);
        player->transform().SetPosition({0.0f, -5.0f, 0.0f});
        Frames(1);  // the height change restarts the timer
        Frames(5);
        EXPECT_EQ(z->zoomInFurthur, c.zoomIn);
        // The blend weight starts again from one frame's time every frame.
        EXPECT_FLOAT_EQ(z->fovClamped, c.target);
    }
}

// The wait is counted in frames: the height change sets the timer to 3, three frames bring it to
// 0, and only the frame after that turns the extra zoom on. Moving from -5 to -4.5 stays within
// one unit and keeps it; moving to -2 is three units and starts again.
TEST_F(PerspectiveZoomTest, ExtraZoomInWaitsTheGivenFramesAtAStableHeight) {
    zoom->timeBeforeZoomIn = 3.0f;
    Frames(1);
    HeroAt(-5.0f);
    Frames(1);
    EXPECT_EQ(zoom->heightTimer, 3.0f);
    EXPECT_EQ(zoom->zoomFactor, 1.0f);
    Frames(3);  // 2, 1, 0
    EXPECT_FALSE(zoom->zoomInFurthur);
    Frames(1);
    EXPECT_TRUE(zoom->zoomInFurthur);
    // Small moves within one unit keep the settled height.
    HeroAt(-4.5f);
    Frames(1);
    EXPECT_TRUE(zoom->zoomInFurthur);
    EXPECT_EQ(zoom->curHeight, -5.0f);
    HeroAt(-2.0f);
    Frames(1);
    EXPECT_FALSE(zoom->zoomInFurthur);
    EXPECT_EQ(zoom->curHeight, -2.0f);
}

// The event is static, so the count is taken before the first frame, on which the component
// subscribes. After the death the hero is moved far down, which would change the target if the
// camera still followed.
TEST_F(PerspectiveZoomTest, DeathFreezesTheFieldOfViewAndUnsubscribes) {
    const size_t listeners = PlayerController::onPlayerDeath.size();
    Frames(1);
    EXPECT_EQ(PlayerController::onPlayerDeath.size(), listeners + 1);
    HeroAt(3.0f);
    Frames(20);
    PlayerController::TriggerPlayerDeathEvent();
    EXPECT_TRUE(zoom->stopFollow);
    EXPECT_EQ(PlayerController::onPlayerDeath.size(), listeners);
    const float frozen = camera->fieldOfView;
    HeroAt(-20.0f);
    Frames(30);
    EXPECT_EQ(camera->fieldOfView, frozen);
}

TEST_F(PerspectiveZoomTest, DestroyedCameraLeavesTheDeathEvent) {
    const size_t listeners = PlayerController::onPlayerDeath.size();
    Frames(1);
    // The component has to leave the static event as it is destroyed, or a later death would call
    // into an object that is gone. The frame after Destroy lets the removal take effect.
    engine::Engine::Get().Destroy(zoom->gameObject());
    Frames(1);
    EXPECT_EQ(PlayerController::onPlayerDeath.size(), listeners);
}

TEST_F(PerspectiveZoomTest, WithoutAHeroItLogsAndLeavesTheCamera) {
    // Removed before the first frame, so the search for the hero fails from the start and the
    // field of view must keep its initial 60.
    engine::Engine::Get().DestroyImmediate(hero);
    Frames(3);
    EXPECT_TRUE(engine::Log::Contains("no object tagged Player"));
    EXPECT_EQ(camera->fieldOfView, 60.0f);
}

// Only the camera is assigned by hand. The tests expect _player to be filled in by the component
// itself during the first frame.
class OrthoZoomTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto& scenes = engine::SceneManager::Instance();
        camera = scenes.CreateObject("OrthoCamera")->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 6.0f;
        player = scenes.CreateObject("03_Player");
        zoom = scenes.CreateObject("Zoom")->AddComponent<Camera_Zoom>();
        zoom->_camera = camera;
    }

    engine::Camera* camera = nullptr;
    GameObject* player = nullptr;
    Camera_Zoom* zoom = nullptr;
};

// The size is height + 5, held between 5.5 and 7.5: 2 gives 7, 3 would give 8 and is cut to 7.5, 0
// would give 5 and is raised to 5.5.
TEST_F(OrthoZoomTest, SizeIsTheHeroHeightPlusFiveWithinTheLimits) {
    struct Case {
        float height;
        float size;
    };
    for (const Case& c : std::vector<Case>{{1.0f, 6.0f}, {2.0f, 7.0f}, {3.0f, 7.5f}, {0.5f, 5.5f}, {0.0f, 5.5f}, {-4.0f, 5.5f}}) {
        SCOPED_TRACE(c.height);
        player->transform().SetPosition({0.0f, c.height, 0.0f});
        Frames(1);
        EXPECT_EQ(zoom->_player.Get(), player);
        EXPECT_FLOAT_EQ(zoom->CameraSize, c.size);
        // No smoothing time: the size jumps at once.
        EXPECT_FLOAT_EQ(camera->orthographicSize, c.size);
    }
}

TEST_F(OrthoZoomTest, SmoothingBlendsByFrameTimeOverSpeed) {
    zoom->speed = 0.5f;
    player->transform().SetPosition({0.0f, 3.0f, 0.0f});
    Frames(1);
    // The target is 7.5, so the gap is 1.5, and one frame covers (1/60)/0.5 of it: the size
    // becomes 6.05.
    EXPECT_FLOAT_EQ(camera->orthographicSize, 6.0f + 1.5f * (1.0f / 60.0f) / 0.5f);
    Frames(1, 1.0f);  // a frame longer than the smoothing time lands on the target
    EXPECT_FLOAT_EQ(camera->orthographicSize, 7.5f);
}

// Without a hero no new target is computed, but the camera is still moved to the one already set.
TEST_F(OrthoZoomTest, WithoutTheHeroTheTargetKeepsItsValue) {
    engine::Engine::Get().DestroyImmediate(player);
    zoom->CameraSize = 7.0f;
    Frames(2);
    EXPECT_FALSE(zoom->_player);
    EXPECT_FLOAT_EQ(zoom->CameraSize, 7.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 7.0f);
}

// With the time scale at 0 and no smoothing time, a plain frame time over speed would be 0/0 and
// put NaN into the size. The camera must land on 2 + 5 = 7 instead.
TEST_F(OrthoZoomTest, PausedFrameWithoutSmoothingKeepsAFiniteSize) {
    player->transform().SetPosition({0.0f, 2.0f, 0.0f});
    engine::Time::SetTimeScale(0.0f);
    Frames(2);
    EXPECT_TRUE(std::isfinite(camera->orthographicSize));
    EXPECT_FLOAT_EQ(camera->orthographicSize, 7.0f);
}

TEST_F(OrthoZoomTest, MissingCameraIsLoggedOnce) {
    zoom->_camera.Reset();
    Frames(5);
    EXPECT_EQ(engine::Log::Count("no camera to drive"), 1u);
}


// The camera starts at 3, which is its resting height for ground at 0 with a height setting of 3.
class GroundFollowTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto& scenes = engine::SceneManager::Instance();
        hero = scenes.CreateObject("Player")->AddComponent<PlayerController>();
        // Only his numbers are read here: no run.
        hero->SetEnabled(false);
        rig = scenes.CreateObject("Camera");
        rig->transform().SetPosition({5.0f, 3.0f, -17.0f});
        follow = rig->AddComponent<CameraGroundFollow>();
        follow->player = hero;
        follow->height = 3.0f;
        follow->damping = 2.0f;
    }

    // With the controller disabled nothing else updates lastGroundY, so a test sets both the
    // hero's height and the ground he last stood on.
    void Hero(float y, float ground) {
        hero->transform()->SetPosition({0.0f, y, 0.0f});
        hero->lastGroundY = ground;
    }
    float CameraY() const { return rig->transform().position().y; }

    PlayerController* hero = nullptr;
    GameObject* rig = nullptr;
    CameraGroundFollow* follow = nullptr;
};

// The camera aims 3 above the ground, or above the hero once he is below that ground. At height 7
// over ground 0 it stays at 3, new ground at 4 moves it to 7, and a fall to -5 moves it to -2.
TEST_F(GroundFollowTest, JumpsLeaveTheHeightNewGroundAndDropsMoveIt) {
    Hero(7.0f, 0.0f);
    Frames(30);
    EXPECT_NEAR(CameraY(), 3.0f, 1e-4f) << "a jump above the road he stood on";
    EXPECT_EQ(rig->transform().position().x, 5.0f) << "only the height";

    Hero(4.0f, 4.0f);
    Frames(1, 0.1f);
    EXPECT_NEAR(CameraY(), 3.0f + 4.0f * 0.2f, 1e-4f) << "a fifth of the way at damping 2 in 0.1 s";
    Frames(300);
    EXPECT_NEAR(CameraY(), 7.0f, 1e-3f);

    Hero(-5.0f, 4.0f);
    Frames(300);
    EXPECT_NEAR(CameraY(), -2.0f, 1e-3f) << "below the ground he left: after him";
}

TEST_F(GroundFollowTest, WithoutAHeroTheCameraStays) {
    // The reference is cleared and the object destroyed, so there is no hero left to follow or to
    // find.
    follow->player = {};
    engine::Engine::Get().DestroyImmediate(hero->gameObject());
    Frames(5);
    EXPECT_EQ(CameraY(), 3.0f);
}

}  // namespace
}  // namespace scenetest
