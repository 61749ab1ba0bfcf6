/*
 * Loads the engine's demo scene and checks that it comes up without warnings and draws in few
 * batches.
 */
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Log;
using engine::SceneManager;

// The engine's demo scene, loaded with the game's components too: it places the game's
// frame-rate object like every scene.
class EngineDemoSceneTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The material library is static, so it is emptied to keep materials from earlier tests
        // out of this scene.
        engine::MaterialLibrary::Clear();
    }
};

TEST_F(EngineDemoSceneTest, LoadsCleanlyWithACameraALightAndAPanel) {
    ASSERT_TRUE(SceneManager::Instance().LoadSceneNow("EngineDemo"));
    Frames(2);
    // Any line at Warning or above fails the test, and its text is printed with the failure.
    for (const auto& line : Log::Captured()) EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
    ASSERT_NE(engine::Camera::main(), nullptr);
    EXPECT_EQ(engine::Camera::main()->clearFlags, engine::CameraClear::Sky);
    EXPECT_NE(engine::Light::main(), nullptr);
    EXPECT_NE(SceneManager::Instance().Find("DemoButton"), nullptr);

    engine::RenderQueue q;
    q.Build(*engine::Camera::main(), 16.0f / 9.0f);
    // At least ten instances in at most twelve batches: the scene must have real content, and its
    // draws must stay grouped.
    EXPECT_GE(q.instances().size(), 10u);
    EXPECT_LE(q.batches().size(), 12u);
}

}  // namespace
