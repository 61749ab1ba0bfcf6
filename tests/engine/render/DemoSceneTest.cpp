/*
 * Checks the engine's demo scene and some rendering support without drawing anything. One test
 * loads the scene and clicks its button to see the label change, another clicks with no target, a
 * third gathers particles for a camera, and the last runs scenario commands in a headless run. The
 * tests share the SceneManager instance, through which they create and look up their objects.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/DemoClickText.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/RenderScenarioCommands.h"
#include "engine/testing/ScenarioRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <filesystem>

namespace {

using engine::Log;
using engine::SceneManager;

class DemoSceneTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::MaterialLibrary::Clear();
    }
};

TEST_F(DemoSceneTest, TheButtonRewritesTheLabel) {
    ASSERT_TRUE(SceneManager::Instance().LoadSceneNow("EngineDemo"));
    Frames(1);
    auto* label = SceneManager::Instance().Find("ClickLabel")->GetComponent<engine::Text>();
    auto* button = SceneManager::Instance().Find("DemoButton")->GetComponent<engine::Button>();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(label->text, "Not clicked yet");
    button->Click();
    EXPECT_EQ(label->text, "Clicked (1)");
    button->Click();
    EXPECT_EQ(label->text, "Clicked (2)");
}

TEST_F(DemoSceneTest, ClickWithoutATargetWarns) {
    auto* c = SceneManager::Instance().CreateObject("b")->AddComponent<engine::DemoClickText>();
    c->OnClick();
    // The click is counted even though there is no text to update.
    EXPECT_EQ(c->clicks, 1);
    EXPECT_TRUE(Log::Contains("no target text"));
}

TEST_F(DemoSceneTest, ParticlesAreGatheredFarthestFirst) {
    auto* near = SceneManager::Instance().CreateObject("near")->AddComponent<engine::ParticleSystem>();
    auto* far = SceneManager::Instance().CreateObject("far")->AddComponent<engine::ParticleSystem>();
    auto* hidden = SceneManager::Instance().CreateObject("hidden")->AddComponent<engine::ParticleSystem>();
    for (auto* ps : {near, far, hidden}) {
        // With no steady emission, no speed and a long life, the only particles are those from
        // Emit, and they stay at their object's position.
        ps->rateOverTime = 0.0f;
        ps->startSpeed = {0.0f, 0.0f};
        ps->lifetime = {10.0f, 10.0f};
    }
    near->transform()->SetPosition({0, 0, 2});
    far->transform()->SetPosition({0, 0, 9});
    hidden->gameObject()->layer = 6;
    near->Emit(3);
    far->Emit(2);
    hidden->Emit(4);
    // A camera at the origin looking along +Z (view space looks down -Z).
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
    std::vector<engine::ParticleRenderer::Instance> out;
    // The mask leaves out layer 6, so the hidden system's 4 particles are dropped and 3 + 2 = 5
    // remain.
    engine::ParticleRenderer::Gather(view, ~(1u << 6), out);
    ASSERT_EQ(out.size(), 5u);
    // Farthest first is the order blending needs, as nearer particles are drawn over those behind
    // them.
    EXPECT_FLOAT_EQ(out.front().position.z, 9.0f);
    EXPECT_FLOAT_EQ(out.back().position.z, 2.0f);
    // The same vector is passed again; a size of 4 and not 9 shows that Gather replaces the old
    // contents.
    engine::ParticleRenderer::Gather(view, 1u << 6, out);
    EXPECT_EQ(out.size(), 4u);
}

TEST_F(DemoSceneTest, ScreenshotCommandDoesNothingHeadless) {
    const auto file = dataDir / "shot.png";
    engine::RegisterRenderScenarioCommands();
    engine::ScenarioRunner runner;
    std::string error;
    // Parses two commands; the frame run between the two BeforeFrame calls gives the script a
    // chance to move on.
    ASSERT_TRUE(runner.Parse("screenshot " + file.string() + "\nrender stats\n", error)) << error;
    EXPECT_TRUE(runner.BeforeFrame());
    Frames(1);
    EXPECT_TRUE(runner.BeforeFrame());
    // A headless run has no picture to save, so the command must succeed, say so in the log and
    // leave no file.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(Log::Contains("nothing is drawn in a headless run"));
    EXPECT_TRUE(Log::Contains("render: "));
}

}  // namespace
