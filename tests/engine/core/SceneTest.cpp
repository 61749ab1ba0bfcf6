/*
 * Exercises scene loading, lookup and template instantiation through the SceneManager singleton.
 * Each test loads scene data or builds objects by hand, steps frames where timing matters, and
 * compares object lookups or the Probe journal. The journal puts lifecycle calls and the
 * scene-loaded event in one sequence, which is how their relative order is checked.
 */
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "SceneComponents.h"

using engine::SceneManager;
using testsupport::Probe;

namespace {

class SceneTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        testsupport::RegisterSceneTestTypes();
        // The journal is static, so entries of an earlier test would otherwise break the exact
        // comparisons.
        Probe::journal.clear();
        SceneManager::Instance().sceneLoaded.Add(&Probe::OnSceneLoaded);
    }
};

TEST_F(SceneTest, NotificationComesAfterCreationAndBeforeStart) {
    ASSERT_TRUE(SceneManager::Instance().LoadSceneNow("TestA"));
    Frames(1);
    // The inactive child is not awake; Start waits for the first frame.
    EXPECT_EQ(Probe::journal,
              (std::vector<std::string>{"keeper:Awake", "a:Awake", "loaded:TestA", "keeper:Start", "a:Start"}));
}

TEST_F(SceneTest, LoadAtEndOfFrameKeepsPersistentRoots) {
    SceneManager::Instance().LoadSceneNow("TestA");
    Frames(1);
    Probe::journal.clear();
    ASSERT_TRUE(SceneManager::Instance().LoadScene("TestB"));
    // LoadScene only queues the switch, so the old scene is still active until the frame has run.
    EXPECT_EQ(SceneManager::Instance().activeSceneName(), "TestA");
    Frames(1);
    EXPECT_EQ(SceneManager::Instance().activeSceneName(), "TestB");
    EXPECT_NE(SceneManager::Instance().Find("Keeper"), nullptr);
    EXPECT_EQ(SceneManager::Instance().Find("Stage"), nullptr);
    // The keeper appears nowhere here: it is neither destroyed nor woken again. The new scene
    // arrives at the end of this frame, so b gets its Start in the next one.
    EXPECT_EQ(Probe::journal, (std::vector<std::string>{"a:OnDestroy", "b:Awake", "loaded:TestB"}));
    Frames(1);
    EXPECT_EQ(Probe::journal.back(), "b:Start");
}

TEST_F(SceneTest, MissingSceneIsAnErrorAndTheSceneStays) {
    SceneManager::Instance().LoadSceneNow("TestA");
    // The missing name is refused at the call itself, so no switch is left pending for the frame
    // that follows.
    EXPECT_FALSE(SceneManager::Instance().LoadScene("NoSuchScene"));
    Frames(1);
    EXPECT_EQ(SceneManager::Instance().activeSceneName(), "TestA");
    EXPECT_TRUE(engine::Log::Contains("scene not found: NoSuchScene"));
}

TEST_F(SceneTest, FindByNameAndTagSkipsInactive) {
    SceneManager::Instance().LoadSceneNow("TestA");
    auto& sm = SceneManager::Instance();
    EXPECT_NE(sm.Find("Stage"), nullptr);
    EXPECT_EQ(sm.FindWithTag("StageTag"), sm.Find("Stage"));
    EXPECT_EQ(sm.Find("Hidden"), nullptr);
    EXPECT_NE(sm.FindAny("Hidden"), nullptr);
    // A search from a transform does reach inactive children, unlike the manager's Find.
    EXPECT_NE(sm.Find("Stage")->transform().Find("Hidden"), nullptr);
    sm.FindAny("Hidden")->SetActive(true);
    // The first activation runs the postponed Awake inside SetActive, with no frame needed.
    EXPECT_EQ(Probe::journal.back(), "hidden:Awake");
}

TEST_F(SceneTest, FindAllWithTagListsActiveObjectsRootsInOrderEachSubtreeDepthFirst) {
    auto& sm = SceneManager::Instance();
    auto make = [&](const char* name, engine::GameObject* parent, bool tagged) {
        engine::GameObject* g = sm.CreateObject(name, parent ? &parent->transform() : nullptr);
        if (tagged) g->tag = "Hit";
        return g;
    };
    engine::GameObject* a = make("a", nullptr, true);
    // Untagged but active, a1 is still searched, which is how a1x gets into the result.
    engine::GameObject* a1 = make("a1", a, false);
    make("a1x", a1, true);
    make("a2", a, true);
    engine::GameObject* off = make("off", nullptr, false);
    make("underOff", off, true);
    // Deactivating the parent also hides underOff, although that object's own flag is never
    // changed.
    off->SetActive(false);
    engine::GameObject* b = make("b", nullptr, true);
    engine::GameObject* bOff = make("bOff", b, true);
    make("underBOff", bOff, true);
    bOff->SetActive(false);
    make("b2", b, true);
    std::vector<std::string> names;
    for (engine::GameObject* g : sm.FindAllWithTag("Hit")) names.push_back(g->name);
    // Root a gives a, a1x, a2 before root b gives b, b2; bOff and its child drop out without
    // ending the search of b's later children.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a1x", "a2", "b", "b2"}));
    EXPECT_TRUE(sm.FindAllWithTag("Nothing").empty());
}

TEST_F(SceneTest, InstantiatedTemplateReferencesPointIntoTheNewCopy) {
    auto& sm = SceneManager::Instance();
    engine::GameObject* a = sm.Instantiate("Templates/Box");
    engine::GameObject* b = sm.Instantiate("Templates/Box");
    ASSERT_TRUE(a && b);
    auto* la = a->GetComponent<testsupport::Linker>();
    auto* lb = b->GetComponent<testsupport::Linker>();
    // Comparing each copy with its own Lid would expose a reference shared between the two copies.
    EXPECT_EQ(la->target.Get(), a->transform().Find("Lid")->gameObject());
    EXPECT_EQ(lb->target.Get(), b->transform().Find("Lid")->gameObject());
    EXPECT_EQ(sm.Instantiate("Templates/Missing"), nullptr);
    EXPECT_TRUE(engine::Log::Contains("template not found: Templates/Missing"));
}

}  // namespace
