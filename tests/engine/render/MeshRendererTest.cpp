/*
 * Checks where a MeshRenderer gets its look and its mesh, and when it is listed for drawing. Its
 * inline fields count while no material is named, a shared material takes their place, and a tint
 * overrides the colour for that one renderer. Make builds the object and its renderer in the
 * scene; the tests then change fields and read the result through effectiveMaterial(), tint() and
 * resolvedMesh().
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::MeshRenderer;

class MeshRendererTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::MaterialLibrary::Clear();
    }
    MeshRenderer* Make(const std::string& name, const std::string& material = {}) {
        auto* r = engine::SceneManager::Instance().CreateObject(name)->AddComponent<MeshRenderer>();
        // Set after the component was added, so the renderer has to pick the name up when it is
        // next asked for its material.
        r->material = material;
        return r;
    }
};

TEST_F(MeshRendererTest, InlineFieldsWithoutAMaterial) {
    MeshRenderer* r = Make("a");
    r->color = {0.2f, 0.4f, 0.6f, 1.0f};
    r->emissive = {1.0f, 0.0f, 0.0f, 1.0f};
    r->texture = "Textures/x.png";
    const auto& m = r->effectiveMaterial();
    EXPECT_EQ(m.color, r->color);
    EXPECT_EQ(m.emissive, r->emissive);
    EXPECT_EQ(m.texture, "Textures/x.png");
    // With no tint set, tint() gives the colour in effect, here the inline one.
    EXPECT_EQ(r->tint(), r->color);
}

TEST_F(MeshRendererTest, SharedMaterialWinsOverInlineFields) {
    MeshRenderer* r = Make("a", "Materials/TestRed");
    r->color = glm::vec4(0.5f);
    EXPECT_EQ(r->effectiveMaterial().color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(r->effectiveMaterial().emissive, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(r->tint(), glm::vec4(1, 0, 0, 1));
}

TEST_F(MeshRendererTest, TintChangesOneRendererOnly) {
    MeshRenderer* a = Make("a", "Materials/TestRed");
    MeshRenderer* b = Make("b", "Materials/TestRed");
    a->SetTint({0, 1, 0, 0.5f});
    EXPECT_EQ(a->tint(), glm::vec4(0, 1, 0, 0.5f));
    EXPECT_EQ(a->effectiveMaterial().color, glm::vec4(0, 1, 0, 0.5f));
    // The rest of the shared material still applies.
    EXPECT_EQ(a->effectiveMaterial().emissive, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(b->effectiveMaterial().color, glm::vec4(1, 0, 0, 1));
    // The library's own object must stay red: writing the tint into it would recolour every user
    // of the material.
    EXPECT_EQ(engine::MaterialLibrary::Load("Materials/TestRed")->color, glm::vec4(1, 0, 0, 1));
}

TEST_F(MeshRendererTest, SetMaterialSwitchesAndClearsTheTint) {
    MeshRenderer* r = Make("a", "Materials/TestRed");
    // Set first to show that the switch drops it; otherwise the 0.3 grey would hide the blue of
    // the new material.
    r->SetTint(glm::vec4(0.3f));
    r->SetMaterial("Materials/TestBlue");
    EXPECT_EQ(r->material, "Materials/TestBlue");
    EXPECT_EQ(r->tint(), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(r->effectiveMaterial().texture, "Textures/TestChecker.png");
}

TEST_F(MeshRendererTest, SetMaterialByNameFromData) {
    MeshRenderer* r = Make("a", "Materials/TestRed");
    // The argument is made a std::string on purpose: a bare literal would put a const char* into
    // the std::any, which is a different type to cast from.
    EXPECT_TRUE(r->CallMethod("SetMaterial", std::any(std::string("Materials/TestBlue"))));
    EXPECT_EQ(r->effectiveMaterial().color, glm::vec4(0, 0, 1, 1));
}

TEST_F(MeshRendererTest, MissingMaterialKeepsTheCurrentOne) {
    MeshRenderer* r = Make("a", "Materials/TestRed");
    r->SetMaterial("Materials/NoSuch");
    // The name is kept as well as the look, so the field still tells which material is in use.
    EXPECT_EQ(r->material, "Materials/TestRed");
    EXPECT_EQ(r->effectiveMaterial().color, glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(engine::Log::Contains("keeps its material, Materials/NoSuch is not usable"));
}

TEST_F(MeshRendererTest, UnknownMeshIsReportedOnce) {
    MeshRenderer* r = Make("a");
    r->mesh = "teapot";
    EXPECT_EQ(r->resolvedMesh(), nullptr);
    EXPECT_EQ(r->meshIndex(), -1);
    // resolvedMesh() and meshIndex() both looked up the bad name, yet only one line is logged.
    EXPECT_EQ(engine::Log::Count("unknown mesh \"teapot\""), 1u);
    // A new name is resolved again after the failure, and its case does not matter.
    r->mesh = "Sphere";
    ASSERT_NE(r->resolvedMesh(), nullptr);
    EXPECT_EQ(r->resolvedMesh()->name, "sphere");
}

TEST_F(MeshRendererTest, OnlyEnabledRenderersOnActiveObjectsAreListed) {
    MeshRenderer* a = Make("a");
    MeshRenderer* b = Make("b");
    MeshRenderer* c = Make("c");
    b->SetEnabled(false);
    c->gameObject()->SetActive(false);
    std::vector<std::string> listed;
    MeshRenderer::Enabled().ForEach([&](MeshRenderer& r) { listed.push_back(r.gameObject()->name); });
    EXPECT_EQ(listed, std::vector<std::string>{"a"});

    // The destroyed a must leave the list and the reactivated c must enter it, while b stays out
    // because its own component is still disabled.
    engine::Engine::Get().DestroyImmediate(a->gameObject());
    c->gameObject()->SetActive(true);
    listed.clear();
    MeshRenderer::Enabled().ForEach([&](MeshRenderer& r) { listed.push_back(r.gameObject()->name); });
    EXPECT_EQ(listed, std::vector<std::string>{"c"});
}

}  // namespace
