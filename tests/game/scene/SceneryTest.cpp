/*
 * Small scene components are placed on bare objects, run for a few frames and judged by what they
 * leave behind: a transform, an active flag, a log line or the target frame rate. The fixture
 * supplies the frames, 1/60 s long unless a test passes its own length, and the settings store.
 * Fields set between AddComponent and the first frame are the ones a component starts with. Loops
 * over cases reset the engine first and build their objects again, so no pointer is carried from
 * one case to the next.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "game/scene/Behavior11.h"
#include "game/scene/FPSDisplay.h"
#include "game/scene/PlayerMenuRotation.h"
#include "game/scene/UpDown.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace scenetest {
namespace {

using engine::GameObject;
using engine::Input;

class SceneryTest : public testsupport::EngineFixture {
protected:
    // The position is set before the caller adds a component, so a component that remembers where
    // it started sees the intended place.
    GameObject* Make(const char* name, glm::vec3 position = glm::vec3(0.0f)) {
        GameObject* g = engine::SceneManager::Instance().CreateObject(name);
        g->transform().SetPosition(position);
        return g;
    }
};

TEST_F(SceneryTest, UpDownEasesBetweenItsStartAndTheRiseAbove) {
    GameObject* prop = Make("Prop", {1.0f, 5.0f, -2.0f});
    auto* bob = prop->AddComponent<game::UpDown>();
    bob->Speed = 0.5f;
    bob->Up_Position = 2.0f;
    const float dt = 1.0f / 60.0f;
    // The first frame both starts the component and moves it. Up_Position goes in as a rise of 2
    // and becomes the absolute height 5 + 2 = 7, while Down_Position takes the starting height.
    Frames(1);
    EXPECT_FLOAT_EQ(bob->Up_Position, 7.0f);
    EXPECT_FLOAT_EQ(bob->Down_Position, 5.0f);
    // Speed is the time of one way in seconds, not a velocity: one frame covers (1/60) / 0.5 =
    // 1/30 of the rise, so y is about 5.067.
    EXPECT_FLOAT_EQ(prop->transform().position().y, 5.0f + 2.0f * dt / 0.5f);
    EXPECT_FLOAT_EQ(prop->transform().position().x, 1.0f);
    EXPECT_FLOAT_EQ(prop->transform().position().z, -2.0f);

    // Half a second up, then the direction flips.
    float top = 0.0f;
    // The loop ends on the frame that turns the direction, and top keeps the height after that
    // frame. It has no frame limit of its own.
    while (bob->UpOrDown) {
        Frames(1);
        top = prop->transform().position().y;
    }
    EXPECT_GT(top, 6.0f);
    EXPECT_LT(top, 7.0f);
    EXPECT_EQ(bob->_time, 0.0f);
    Frames(1);
    EXPECT_LT(prop->transform().position().y, top);
    // 600 frames are 10 s, about twenty one-way trips of half a second, so a drift past either end
    // would have time to show.
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        EXPECT_GE(prop->transform().position().y, 5.0f);
        EXPECT_LE(prop->transform().position().y, 7.0f);
    }
}

TEST_F(SceneryTest, UpDownFrameAsLongAsItsPeriodMovesAllTheWay) {
    struct Case {
        float speed;
        float dt;
        float timeScale;
    };
    // The frame is as long as the period, longer than it, or the period is zero. In the last case
    // the frame time is scaled to zero as well, so a plain division of time by Speed would be 0 /
    // 0.
    for (const Case& c : std::vector<Case>{{0.25f, 0.25f, 1.0f}, {0.1f, 0.5f, 1.0f}, {0.0f, 1.0f / 60.0f, 1.0f}, {0.0f, 1.0f / 60.0f, 0.0f}}) {
        SCOPED_TRACE(c.speed);
        engine::Engine::Reset();
        engine::Time::SetTimeScale(c.timeScale);
        GameObject* prop = Make("Prop", {0.0f, 5.0f, 0.0f});
        auto* bob = prop->AddComponent<game::UpDown>();
        bob->Speed = c.speed;
        bob->Up_Position = 2.0f;
        // One frame has to reach the far end exactly and turn the direction; the next one brings
        // the object back to 5.
        Frames(1, c.dt);
        EXPECT_FLOAT_EQ(prop->transform().position().y, 7.0f);
        EXPECT_FALSE(bob->UpOrDown);
        Frames(1, c.dt);
        EXPECT_FLOAT_EQ(prop->transform().position().y, 5.0f);
        EXPECT_TRUE(bob->UpOrDown);
    }
}

TEST_F(SceneryTest, Behavior11DependsOnTheFinishedTutorial) {
    struct Case {
        std::optional<int> tutorial;
        float x;
        bool childActive;
    };
    // Just the value 1 counts as finished. A missing key, 0 and 2 all move the piece from 30 to 30
    // - 10 = 20 and leave the child on.
    for (const Case& c : std::vector<Case>{{std::nullopt, 20.0f, true}, {0, 20.0f, true}, {2, 20.0f, true}, {1, 30.0f, false}}) {
        SCOPED_TRACE(c.tutorial.value_or(-1));
        engine::Engine::Reset();
        // The first case needs the key to be absent, so the store is emptied before each case.
        store->DeleteAll();
        if (c.tutorial) store->SetInt("tutorial", *c.tutorial);
        GameObject* piece = Make("Piece", {30.0f, 2.0f, 1.0f});
        GameObject* child = engine::SceneManager::Instance().CreateObject("Tutorial", &piece->transform());
        piece->AddComponent<game::Behavior11>();
        Frames(1);
        EXPECT_FLOAT_EQ(piece->transform().position().x, c.x);
        EXPECT_FLOAT_EQ(piece->transform().position().y, 2.0f);
        EXPECT_FLOAT_EQ(piece->transform().position().z, 1.0f);
        EXPECT_EQ(child->activeSelf(), c.childActive);
    }
}

TEST_F(SceneryTest, Behavior11UsesItsDistanceAndLogsAMissingChild) {
    GameObject* shifted = Make("Shifted", {0.0f, 0.0f, 0.0f});
    // The distance is changed after AddComponent and still counts, because the shift is made in
    // the first frame: 0 - 3.5 = -3.5.
    shifted->AddComponent<game::Behavior11>()->distance = 3.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(shifted->transform().position().x, -3.5f);

    // With the tutorial finished the object stays at 4, and the child it would hide is reported in
    // the log when there is none.
    store->SetInt("tutorial", 1);
    GameObject* bare = Make("Bare", {4.0f, 0.0f, 0.0f});
    bare->AddComponent<game::Behavior11>();
    Frames(1);
    EXPECT_FLOAT_EQ(bare->transform().position().x, 4.0f);
    EXPECT_TRUE(engine::Log::Contains("no child named Tutorial"));
}

TEST_F(SceneryTest, MenuModelTurnsByTheFirstTouchOnly) {
    GameObject* model = Make("Model");
    model->AddComponent<game::PlayerMenuRotation>();
    auto yaw = [&] { return glm::degrees(glm::yaw(model->transform().localRotation())); };
    Frames(3);
    EXPECT_NEAR(yaw(), 0.0f, 1e-4f);

    Input::InjectPointerDown(1, {100.0f, 100.0f});
    Frames(1);  // landing moves nothing
    EXPECT_NEAR(yaw(), 0.0f, 1e-4f);
    // A move of 30 to the right turns the model by 30 degrees, one degree for each unit. The 40
    // units of vertical movement add nothing.
    Input::InjectPointerMove(1, {130.0f, 140.0f});
    Frames(1);
    EXPECT_NEAR(yaw(), 30.0f, 1e-3f);
    Frames(1);  // held still
    EXPECT_NEAR(yaw(), 30.0f, 1e-3f);

    Input::InjectPointerDown(2, {500.0f, 100.0f});
    Frames(1);
    // The second pointer moves by -200 and the first by -10 in the same frame. Only the first
    // counts: 30 - 10 = 20.
    Input::InjectPointerMove(2, {300.0f, 100.0f});
    Input::InjectPointerMove(1, {120.0f, 140.0f});
    Frames(1);
    EXPECT_NEAR(yaw(), 20.0f, 1e-3f);

    Input::InjectPointerUp(1);
    Input::InjectPointerUp(2);
    Frames(2);
    EXPECT_NEAR(yaw(), 20.0f, 1e-3f);
}

TEST_F(SceneryTest, FpsDisplayCapsTheFrameRateAtThirtyForGood) {
    EXPECT_EQ(engine::Time::targetFrameRate(), -1);
    GameObject* holder = Make("FPS");
    holder->AddComponent<game::FPSDisplay>();
    // No frame has run yet, so the cap is set as the component is added.
    EXPECT_EQ(engine::Time::targetFrameRate(), 30);
    engine::Engine::Get().Destroy(holder);
    Frames(2);
    EXPECT_EQ(engine::Time::targetFrameRate(), 30);
}

// Every scene of the game places the frame-rate component, so a window runs at 30 frames a
// second whichever scene it starts in.
TEST_F(SceneryTest, EverySceneFixesTheFrameRateAtThirty) {
    for (const char* scene : {"Boot", "TitleScreen", "Upgrade", "LevelSelect", "Level_1", "Level_2", "Level_3",
                              "EngineDemo"}) {
        SCOPED_TRACE(scene);
        engine::Engine::Reset();
        // The cap is taken off before each load, otherwise the 30 left by the previous scene would
        // satisfy the check.
        engine::Time::SetTargetFrameRate(-1);
        ASSERT_TRUE(engine::SceneManager::Instance().LoadSceneNow(scene));
        EXPECT_EQ(engine::Time::targetFrameRate(), 30);
    }
}

}  // namespace
}  // namespace scenetest
