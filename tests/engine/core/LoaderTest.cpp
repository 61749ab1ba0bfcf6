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

TEST_F(LoaderTest, EveryBadShapeIsLoggedWithFileObjectAndFieldAndTheNextObjectLoads) {
    struct Case {
        const char* object;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"name": 5})", "inline: GameObject: \"name\" must be text, got 5"},
        {R"({"name": ["A"]})", "\"name\" must be text"},
        {R"({"template": "Templates/Box", "name": {"x": 1}})", "\"name\" must be text"},
        {R"({"name": "T", "components": [{"type": 7}]})", "T: components: a component needs a \"type\" that is text"},
        {R"({"name": "T", "components": [{"type": null}]})", "a component needs a \"type\" that is text"},
        {R"({"name": "T", "components": [{"label": "x"}]})", "a component needs a \"type\" that is text"},
        {R"({"name": "T", "components": [3]})", "a component needs a \"type\" that is text"},
        {R"({"name": "T", "components": {}})", "T: \"components\" must be an array"},
        {R"({"name": "T", "components": [{"type": "Linker", "number": 1e300}]})", "T: Linker.number: number out of range"},
        {R"({"name": "T", "components": [{"type": "Linker", "vec": [1, 1e300, 0]}]})", "T: Linker.vec: expected numbers"},
        {R"({"name": "T", "components": [{"type": "Linker", "text": 4}]})", "T: Linker.text: expected text"},
        {R"({"name": "T", "components": [{"type": "Linker", "flag": "yes"}]})", "T: Linker.flag: expected true or false"},
        {R"({"name": "T", "components": [{"type": "Linker", "target": {"ref": 3}}]})", "T: Linker.target: expected {\"ref\""},
        {R"({"name": "T", "layer": 4294967296})", "T: unknown layer 4294967296"},
        {R"({"name": "T", "tag": 1})", "T: \"tag\" must be text"},
        {R"({"name": "T", "active": "no"})", "T: \"active\" must be true or false"},
        {R"({"name": "T", "transform": {"position": [0, "a", 0]}})", "T: Transform.position: expected numbers"},
        {R"({"name": "T", "transform": [1, 2]})", "fields of Transform must be an object"},
        {R"({"name": "T", "children": {"name": "C"}})", "T: \"children\" must be an array"},
        {R"({"template": 5})", "\"template\" must be an asset path"},
        {R"({"template": "Templates/Box", "overrides": []})", "\"overrides\" must be an object of paths"},
        {R"({"template": "Templates/Box", "overrides": {"Lid": {"active": 1}}})", "override of Lid: \"active\" must be true or false"},
        {R"({"template": "Templates/Box", "overrides": {"Lid": {"Probe": 1}}})", "fields of Probe must be an object"},
        {R"({"template": "Templates/Box", "overrides": {"Lid": 2}})", "override of Lid must be an object of components"},
        {R"({"template": "Templates/Box", "overrides": {"Nowhere": {}}})", "override target not found: Nowhere"},
    };
    for (const Case& c : cases) {
        engine::Log::ClearCapture();
        const std::string text = std::string("[") + c.object + R"(, {"name": "After"}])";
        bool ok = true;
        auto built = SceneManager::Instance().BuildFromJson(text, "inline", nullptr, &ok);
        EXPECT_FALSE(ok) << c.object;
        EXPECT_TRUE(engine::Log::Contains(c.logged)) << c.object;
        ASSERT_FALSE(built.empty()) << c.object;
        EXPECT_EQ(built.back()->name, "After") << c.object;
        SceneManager::Instance().Clear();
    }
}

TEST_F(LoaderTest, ASceneThatDoesNotParseLeavesTheCurrentSceneInPlace) {
    ASSERT_TRUE(SceneManager::Instance().LoadSceneNow("TestA"));
    for (bool now : {false, true}) {
        engine::Log::ClearCapture();
        const bool requested = now ? SceneManager::Instance().LoadSceneNow("Unparsable")
                                   : SceneManager::Instance().LoadScene("Unparsable");
        EXPECT_FALSE(requested);
        EXPECT_FALSE(SceneManager::Instance().loadPending());
        Frames(1);
        EXPECT_EQ(SceneManager::Instance().activeSceneName(), "TestA");
        EXPECT_NE(SceneManager::Instance().Find("Stage"), nullptr);
        EXPECT_TRUE(engine::Log::Contains("Unparsable.json: not valid JSON"));
        EXPECT_TRUE(engine::Log::Contains("scene Unparsable is not loaded; the current scene stays"));
    }
}

}  // namespace
