/*
 * Checks the scene-wide lighting: how much fog applies at a distance, which RenderSettings are in
 * force and which light is the main one. The fog cases work on a plain SceneLighting value. The
 * other tests build objects in the scene and switch them off, because Current() and main() depend
 * on what is enabled at the moment of the call.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::FogMode;
using engine::SceneLighting;

struct FogCase {
    FogMode mode;
    float distance;
    float expected;
};

class FogTest : public ::testing::TestWithParam<FogCase> {};

// Linear fog runs from 0 at the start distance to 1 at the end: (20 - 10) / (30 - 10) = 0.5. The
// exponential modes ignore both distances and use density times distance: 0.05 * 20 = 1 gives 1 -
// exp(-1), and squared at 10 it is 0.5 * 0.5 = 0.25.
TEST_P(FogTest, FactorByDistance) {
    SceneLighting s;
    s.fog = true;
    s.fogMode = GetParam().mode;
    s.fogStartDistance = 10.0f;
    s.fogEndDistance = 30.0f;
    s.fogDensity = 0.05f;
    EXPECT_NEAR(s.FogFactor(GetParam().distance), GetParam().expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, FogTest,
                         ::testing::Values(FogCase{FogMode::Linear, 0.0f, 0.0f}, FogCase{FogMode::Linear, 10.0f, 0.0f},
                                           FogCase{FogMode::Linear, 20.0f, 0.5f}, FogCase{FogMode::Linear, 30.0f, 1.0f},
                                           FogCase{FogMode::Linear, 300.0f, 1.0f},
                                           FogCase{FogMode::Exponential, 0.0f, 0.0f},
                                           FogCase{FogMode::Exponential, 20.0f, 1.0f - std::exp(-1.0f)},
                                           FogCase{FogMode::ExponentialSquared, 20.0f, 1.0f - std::exp(-1.0f)},
                                           FogCase{FogMode::ExponentialSquared, 10.0f, 1.0f - std::exp(-0.25f)}));

TEST(Fog, OffMeansNone) {
    SceneLighting s;
    EXPECT_FALSE(s.fog);
    EXPECT_EQ(s.FogFactor(1e6f), 0.0f);
}

class LightingTest : public testsupport::EngineFixture {};

TEST_F(LightingTest, TheFirstEnabledSettingsAreInForce) {
    const SceneLighting defaults;
    EXPECT_EQ(engine::RenderSettings::Current().ambientColor, defaults.ambientColor);
    auto* a = engine::SceneManager::Instance().CreateObject("a")->AddComponent<engine::RenderSettings>();
    auto* b = engine::SceneManager::Instance().CreateObject("b")->AddComponent<engine::RenderSettings>();
    a->ambientColor = glm::vec4(0.1f);
    b->ambientColor = glm::vec4(0.2f);
    b->fog = true;
    // Both are enabled here, so the earlier one wins whole: b's fog is not merged in.
    EXPECT_EQ(engine::RenderSettings::Current().ambientColor, glm::vec4(0.1f));
    EXPECT_FALSE(engine::RenderSettings::Current().fog);
    a->SetEnabled(false);
    EXPECT_EQ(engine::RenderSettings::Current().ambientColor, glm::vec4(0.2f));
    EXPECT_TRUE(engine::RenderSettings::Current().fog);
}

TEST_F(LightingTest, LightShinesAlongItsForward) {
    EXPECT_EQ(engine::Light::main(), nullptr);
    auto* g = engine::SceneManager::Instance().CreateObject("Sun");
    auto* light = g->AddComponent<engine::Light>();
    EXPECT_EQ(engine::Light::main(), light);
    // A pitch of 90 degrees turns the forward axis from +Z to straight down, hence y = -1.
    g->transform().SetEulerAngles({90, 0, 0});
    const glm::vec3 d = light->direction();
    EXPECT_NEAR(d.y, -1.0f, 1e-5f);
    // Switching off the object is enough; the light component itself stays enabled.
    g->SetActive(false);
    EXPECT_EQ(engine::Light::main(), nullptr);
}

}  // namespace
