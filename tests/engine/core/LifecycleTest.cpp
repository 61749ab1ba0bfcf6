/*
 * Checks which lifecycle calls components receive, in what order and how often. Recorder
 * components write "label:Callback" entries to one shared static journal; the tests drive frames
 * or change objects, then compare the journal whole or count entries in it. Since the journal is
 * shared, it is cleared before each test and often again after the setup, to drop the entries that
 * adding components leaves. The last test changes the tree from inside an OnEnable and checks that
 * enable and disable calls still balance.
 */
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/System.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "TestComponents.h"

#include <algorithm>
#include <functional>
#include <utility>

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::SceneManager;
using testsupport::Recorder;

namespace {

class LifecycleTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Recorder::journal.clear();
    }
    // Puts a recorder on the given object, or on a new one named after the label. On an active
    // object Awake and OnEnable run inside AddComponent, before the label is set, so they are
    // journaled under "r"; tests that compare whole journals clear them away first.
    static Recorder* Make(const std::string& label, GameObject* on = nullptr) {
        GameObject* g = on ? on : SceneManager::Instance().CreateObject(label);
        auto* r = g->AddComponent<Recorder>();
        r->label = label;
        return r;
    }
    static size_t CountOf(const std::string& entry) {
        return static_cast<size_t>(std::count(Recorder::journal.begin(), Recorder::journal.end(), entry));
    }
};

TEST_F(LifecycleTest, AddComponentRunsAwakeAndEnableAtOnceAndStartBeforeFirstUpdate) {
    GameObject* g = SceneManager::Instance().CreateObject("a");
    auto* r = g->AddComponent<Recorder>();
    // Awake ran with the default label, before the test could rename it.
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    r->label = "a";
    Frames(1);
    // Guards the index below. Entries 0 and 1 come from adding the component, so Start at 2 is the
    // first thing the frame did.
    ASSERT_GE(Recorder::journal.size(), 4u);
    EXPECT_EQ(Recorder::journal[2], "a:Start");
    EXPECT_EQ(CountOf("a:Start"), 1u);
    Frames(2);
    EXPECT_EQ(CountOf("a:Start"), 1u);
    // One frame and then two more give three updates, while Start stays at one.
    EXPECT_EQ(CountOf("a:Update"), 3u);
    EXPECT_EQ(CountOf("a:LateUpdate"), 3u);
}

TEST_F(LifecycleTest, FrameOrderIsStartFixedUpdateLate) {
    Make("a");
    Recorder::journal.clear();
    // 0.05 s holds two fixed steps of 0.02 s.
    Frames(1, 0.05f);
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:FixedUpdate", "a:Update",
                                                           "a:LateUpdate"}));
}

// UI events (taps on buttons) come before the fixed steps, so a physics step of the same frame
// already sees what they set.
TEST_F(LifecycleTest, UiEventsComeBeforeTheFixedSteps) {
    struct Probe : engine::System {
        void UiEvents() override { Recorder::journal.push_back("ui"); }
        void FixedStep() override { Recorder::journal.push_back("physics"); }
    } probe;
    Engine::Get().AddSystem(&probe);
    Make("a");
    Recorder::journal.clear();
    // Exactly one fixed step of 0.02 s, so each entry appears once. Within that step the
    // component's FixedUpdate comes before the system's FixedStep.
    Frames(1, 0.02f);
    // The probe lives on the stack, so it must leave the engine before this function returns.
    Engine::Get().RemoveSystem(&probe);
    EXPECT_EQ(Recorder::journal,
              (std::vector<std::string>{"a:Start", "ui", "a:FixedUpdate", "physics", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, TimeScaleZeroStopsFixedSteps) {
    Make("a");
    Frames(1);
    engine::Time::SetTimeScale(0.0f);
    Recorder::journal.clear();
    Frames(10);
    // At scale zero no game time builds up for a fixed step, yet Update still runs once in each of
    // the ten frames.
    EXPECT_EQ(CountOf("a:FixedUpdate"), 0u);
    EXPECT_EQ(CountOf("a:Update"), 10u);
}

TEST_F(LifecycleTest, InactiveObjectIsNotAwakeUntilActivated) {
    GameObject* g = SceneManager::Instance().CreateObject("g");
    g->SetActive(false);
    // With the object off, AddComponent calls nothing, so the label is in place by the time Awake
    // runs: the entry below reads "a:Awake", not "r:Awake".
    Make("a", g);
    EXPECT_TRUE(Recorder::journal.empty());
    Frames(1);
    EXPECT_TRUE(Recorder::journal.empty());
    g->SetActive(true);
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    g->SetActive(false);
    EXPECT_EQ(Recorder::journal.back(), "a:OnDisable");
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
    GameObject* parent = SceneManager::Instance().CreateObject("p");
    GameObject* child = SceneManager::Instance().CreateObject("c", &parent->transform());
    Make("c", child);
    Recorder::journal.clear();
    parent->SetActive(false);
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"c:OnDisable"}));
    // activeInHierarchy takes the parents into account, activeSelf is the child's own switch,
    // which the parent's change must not touch.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // A child switched off on its own stays off when the parent comes back.
    child->SetActive(false);
    parent->SetActive(true);
    // Still just the first OnDisable: switching off a child that is already inactive through its
    // parent sends no second one, and the parent's return sends no OnEnable.
    EXPECT_EQ(Recorder::journal.size(), 1u);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndRefReadsEmptyAfter) {
    Recorder* r = Make("a");
    GameObject* g = r->gameObject();
    Ref<GameObject> ref(g);
    Ref<Recorder> comp(r);
    Frames(1);
    Engine::Get().Destroy(g);
    // Until the end of the frame the object stays alive and reachable, so code later in the same
    // frame may still use it.
    EXPECT_TRUE(ref);
    EXPECT_EQ(CountOf("a:OnDestroy"), 0u);
    Engine::Get().RunEndOfFrame();
    EXPECT_FALSE(ref);
    // Destroying the object also empties references to its components, not only those to the
    // object itself.
    EXPECT_FALSE(comp);
    EXPECT_EQ(CountOf("a:OnDisable"), 1u);
    EXPECT_EQ(CountOf("a:OnDestroy"), 1u);
    // A second destroy of a gone object is harmless.
    Engine::Get().Destroy(ref.Get());
    // Runs the end-of-frame pass once more, where a request left over from the second destroy
    // would be handled.
    Frames(1);
}

TEST_F(LifecycleTest, DestroyImmediateRemovesSubtreeAtOnce) {
    GameObject* parent = SceneManager::Instance().CreateObject("p");
    GameObject* child = SceneManager::Instance().CreateObject("c", &parent->transform());
    Make("c", child);
    Ref<GameObject> childRef(child);
    Engine::Get().DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(CountOf("c:OnDestroy"), 1u);
    EXPECT_EQ(SceneManager::Instance().Find("p"), nullptr);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
    Recorder* r = Make("a");
    // Switched off before the first frame, so Start is still owed when the component comes back
    // on.
    r->SetEnabled(false);
    Recorder::journal.clear();
    Frames(2);
    EXPECT_TRUE(Recorder::journal.empty());
    r->SetEnabled(true);
    Frames(1);
    // OnEnable comes from SetEnabled itself, so it heads the cleared journal; Start follows in the
    // next frame.
    EXPECT_EQ(Recorder::journal.front(), "a:OnEnable");
    EXPECT_EQ(CountOf("a:Start"), 1u);
}

// Runs `act` in its OnEnable, in the middle of an activation walk.
class OnEnableHook : public engine::Component {
public:
    std::function<void()> act;
    void OnEnable() override {
        // The exchange empties act before the call, so an activation caused by the callback cannot
        // run it again, and the temporary keeps the function alive while it runs.
        if (act) std::exchange(act, nullptr)();
    }
};

TEST_F(LifecycleTest, ActivationWalkSeesActiveFlagsAndParentsChangedByItsCallbacks) {
    // p (switched on last) holds a = [hook, recorder a] and b = [recorder b]; off is inactive.
    struct Case {
        const char* what;
        void (*act)(GameObject& p, GameObject& a, GameObject& b, GameObject& off);
        // Whether each object must end up enabled once the whole walk and its callbacks are over.
        bool aEnabled, bEnabled;
    };
    const Case cases[] = {
        {"a switches itself off", [](GameObject&, GameObject& a, GameObject&, GameObject&) { a.SetActive(false); }, false, true},
        {"the parent is switched off", [](GameObject& p, GameObject&, GameObject&, GameObject&) { p.SetActive(false); }, false, false},
        {"a moves under an inactive object",
         [](GameObject&, GameObject& a, GameObject&, GameObject& off) { a.transform().SetParent(&off.transform()); }, false, true},
        {"b is switched off before its turn", [](GameObject&, GameObject&, GameObject& b, GameObject&) { b.SetActive(false); }, true, false},
        {"b moves under an inactive object",
         [](GameObject&, GameObject&, GameObject& b, GameObject& off) { b.transform().SetParent(&off.transform()); }, true, false},
        {"the inactive object comes on, b moves under it",
         [](GameObject&, GameObject&, GameObject& b, GameObject& off) {
             b.transform().SetParent(&off.transform());
             off.SetActive(true);
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneManager& scene = SceneManager::Instance();
        GameObject* p = scene.CreateObject("p");
        // Kept off while the tree is built, so nothing wakes until the SetActive below starts one
        // walk over all of it.
        p->SetActive(false);
        GameObject* a = scene.CreateObject("a", &p->transform());
        GameObject* b = scene.CreateObject("b", &p->transform());
        GameObject* off = scene.CreateObject("off");
        off->SetActive(false);
        // Added before the recorder, so act changes the tree while recorder a is still waiting for
        // its own OnEnable.
        auto* hook = a->AddComponent<OnEnableHook>();
        hook->act = [&c, p, a, b, off] { c.act(*p, *a, *b, *off); };
        Make("a", a);
        Make("b", b);
        Recorder::journal.clear();
        p->SetActive(true);
        // The net count allows either route to the same end: enabled and disabled again gives 1 -
        // 1 = 0, never enabled gives 0 - 0 = 0. The numbers are unsigned, so a disable without an
        // enable wraps to a huge value and fails too.
        EXPECT_EQ(CountOf("a:OnEnable") - CountOf("a:OnDisable"), c.aEnabled ? 1u : 0u);
        EXPECT_EQ(CountOf("b:OnEnable") - CountOf("b:OnDisable"), c.bEnabled ? 1u : 0u);
        EXPECT_EQ(a->activeInHierarchy(), c.aEnabled);
        EXPECT_EQ(b->activeInHierarchy(), c.bEnabled);
        engine::Engine::Get().DestroyImmediate(p);
        // An object that a case moved under off is no longer in p's subtree and goes here, so the
        // next case starts with new objects.
        engine::Engine::Get().DestroyImmediate(off);
    }
}

}  // namespace
