#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "SceneComponents.h"

using engine::SceneManager;
using testsupport::Linker;

namespace {

class LoaderTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        testsupport::RegisterSceneTestTypes();
    }
};

TEST_F(LoaderTest, FieldsAndForwardReferencesAreSetBeforeAwake) {
    ASSERT_TRUE(SceneManager::Instance().LoadSceneNow("Refs"));
    auto* l = SceneManager::Instance().Find("Holder")->GetComponent<Linker>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->seenInAwake, "Inner");
    EXPECT_EQ(l->probe->label, "later");
    ASSERT_EQ(l->list.size(), 2u);
    EXPECT_EQ(l->list[0]->name, "Holder");
    EXPECT_EQ(l->list[1]->name, "Inner");
    EXPECT_EQ(l->prefab.path, "Templates/Box");
    EXPECT_FLOAT_EQ(l->number, 2.5f);
    EXPECT_TRUE(l->flag);
    EXPECT_EQ(l->text, "hello");
    EXPECT_EQ(l->vec, glm::vec3(1, 2, 3));
    EXPECT_NEAR(l->color.a, 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(l->target->transform().position().x, 5.0f);
    EXPECT_FLOAT_EQ(l->target->transform().position().y, 2.0f);
}

TEST_F(LoaderTest, TemplateInstanceTakesNameTransformAndOverrides) {
    SceneManager::Instance().LoadSceneNow("Refs");
    auto* box = SceneManager::Instance().Find("BoxCopy");
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->transform().position().z, 7.0f);
    auto* lid = box->transform().Find("Lid")->gameObject();
    EXPECT_EQ(lid->GetComponent<testsupport::Probe>()->label, "lid-override");
    EXPECT_EQ(box->GetComponent<Linker>()->target.Get(), lid);
}

TEST_F(LoaderTest, ErrorsNameFileObjectAndFieldAndTheRestLoads) {
    ASSERT_TRUE(SceneManager::Instance().LoadSceneNow("Broken"));
    EXPECT_NE(SceneManager::Instance().Find("Good"), nullptr);
    EXPECT_NE(SceneManager::Instance().Find("Bad"), nullptr);
    EXPECT_TRUE(engine::Log::Contains("Bad: unknown component type \"NoSuchType\""));
    EXPECT_TRUE(engine::Log::Contains("Bad: Linker.nosuchfield: unknown field"));
    EXPECT_TRUE(engine::Log::Contains("reference target not found: Nowhere/AtAll"));
    EXPECT_TRUE(engine::Log::Contains("Linker.number: expected a number"));
    EXPECT_TRUE(engine::Log::Contains("template not found: Templates/DoesNotExist"));
}

TEST_F(LoaderTest, BadJsonIsAnErrorNotACrash) {
    bool ok = true;
    for (const char* text : {"{", "[1, 2]", "{\"objects\": 5}", "{\"objects\": [{\"children\": 3}]}", "null"}) {
        engine::Log::ClearCapture();
        SceneManager::Instance().BuildFromJson(text, "inline", nullptr, &ok);
        EXPECT_FALSE(ok) << text;
        EXPECT_TRUE(engine::Log::Contains("loader: inline")) << text;
    }
}

}  // namespace
