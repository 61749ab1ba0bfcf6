/*
 * Pins down which components get their step calls in a frame, and in what order, while components
 * are enabled, disabled, added or destroyed. Actors write each step to a shared list and then run
 * a callback supplied by the test, so changes can be made in the middle of an update pass.
 * UpdatesOfFrame clears that list, runs one frame and returns the Update entries for comparison.
 * The remaining tests count the calls reaching types that override only some of the steps.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <functional>
#include <string>
#include <vector>

using engine::Component;
using engine::Engine;
using engine::GameObject;
using engine::SceneManager;

namespace {

// Kept outside Actor so that entries outlast an actor destroyed during the frame.
std::vector<std::string> calls;

// Writes "label:Step" for each step and then runs what the test gave it for that step.
class Actor : public Component {
public:
    std::string label;
    std::function<void()> onUpdate, onFixed, onLate;

    void Update() override { Step("Update", onUpdate); }
    void FixedUpdate() override { Step("FixedUpdate", onFixed); }
    void LateUpdate() override { Step("LateUpdate", onLate); }

private:
    void Step(const char* what, const std::function<void()>& then) {
        // Recorded before the callback runs, so an actor that removes itself there still shows up
        // in that frame.
        calls.push_back(label + ":" + what);
        if (then) then();
    }
};

// Overrides Update only: the other steps must never come to it.
class UpdateOnly : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

class StepListTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        calls.clear();
    }
    // Without a given object, the label also names a new one; passing an object adds a further
    // actor to it.
    static Actor* Make(const std::string& label, GameObject* on = nullptr) {
        GameObject* g = on ? on : SceneManager::Instance().CreateObject(label);
        auto* a = g->AddComponent<Actor>();
        a->label = label;
        return a;
    }
    // The Update calls of the next frame.
    std::vector<std::string> UpdatesOfFrame() {
        calls.clear();
        Frames(1);
        std::vector<std::string> out;
        // The colon matters: "a:FixedUpdate" also ends in "Update" but not in ":Update", so fixed
        // steps are left out and their number per frame cannot disturb the comparison.
        for (const auto& c : calls)
            if (c.ends_with(":Update")) out.push_back(c);
        return out;
    }
};

using Calls = std::vector<std::string>;

TEST_F(StepListTest, ReenabledComponentKeepsItsCreationPlace) {
    Actor* a = Make("a");
    Actor* b = Make("b");
    Make("c");
    Frames(1);
    a->SetEnabled(false);
    EXPECT_EQ(UpdatesOfFrame(), (Calls{"b:Update", "c:Update"}));
    a->SetEnabled(true);
    // Toggling b after a is enabled again shows that order follows creation and not the latest
    // enable, which would have put b last.
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    EXPECT_EQ(UpdatesOfFrame(), (Calls{"a:Update", "b:Update", "c:Update"}));
}

TEST_F(StepListTest, ChangesDuringAnUpdateTakeEffectForComponentsWhoseTurnHasNotCome) {
    struct Case {
        const char* name;
        // What b's Update does to a (before it) and c (after it); a, b, c were created in that order.
        std::function<void(Actor& a, Actor& c)> act;
        // The first list is the frame in which the change happens, the second the frame after.
        // Destroying a, for example, leaves it in the first, as it had already run, and removes it
        // from the second.
        Calls first, second;
    };
    const std::vector<Case> cases = {
        {"disable a later one", [](Actor&, Actor& c) { c.SetEnabled(false); },
         {"a:Update", "b:Update"}, {"a:Update", "b:Update"}},
        {"deactivate a later one", [](Actor&, Actor& c) { c.gameObject()->SetActive(false); },
         {"a:Update", "b:Update"}, {"a:Update", "b:Update"}},
        {"re-enable a later one", [](Actor&, Actor& c) { c.SetEnabled(false); c.SetEnabled(true); },
         {"a:Update", "b:Update", "c:Update"}, {"a:Update", "b:Update", "c:Update"}},
        {"re-enable an earlier one", [](Actor& a, Actor&) { a.SetEnabled(false); a.SetEnabled(true); },
         {"a:Update", "b:Update", "c:Update"}, {"a:Update", "b:Update", "c:Update"}},
        {"destroy a later one", [](Actor&, Actor& c) { Engine::Get().DestroyImmediate(c.gameObject()); },
         {"a:Update", "b:Update"}, {"a:Update", "b:Update"}},
        {"destroy an earlier one", [](Actor& a, Actor&) { Engine::Get().DestroyImmediate(&a); },
         {"a:Update", "b:Update", "c:Update"}, {"b:Update", "c:Update"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Removes the actors of the previous case, whose callbacks refer to locals of an iteration
        // that has ended, before another frame runs.
        SceneManager::Instance().Clear();
        Actor* a = Make("a");
        Actor* b = Make("b");
        Actor* c = Make("c");
        Frames(1);
        bool once = true;
        b->onUpdate = [&, a, c] {
            // The change is made in the first frame alone; in the second, a or c may already be
            // destroyed and must not be touched.
            if (once) k.act(*a, *c);
            once = false;
        };
        EXPECT_EQ(UpdatesOfFrame(), k.first);
        EXPECT_EQ(UpdatesOfFrame(), k.second);
    }
}

TEST_F(StepListTest, ComponentThatRemovesItselfDuringItsUpdateLetsTheRestRun) {
    Actor* a = Make("a");
    Make("b");
    Frames(1);
    a->onUpdate = [a] { Engine::Get().DestroyImmediate(a->gameObject()); };
    EXPECT_EQ(UpdatesOfFrame(), (Calls{"a:Update", "b:Update"}));
    EXPECT_EQ(UpdatesOfFrame(), (Calls{"b:Update"}));

    Actor* c = Make("c");
    Frames(1);
    c->onUpdate = [c] {
        c->SetEnabled(false);
        c->SetEnabled(true);
    };
    // Placed after c so that an entry skipped because of c's toggling would show as a missing d.
    Actor* d = Make("d");
    Frames(1);
    // c stays listed once: a disable and enable within its own Update neither repeats nor skips.
    EXPECT_EQ(UpdatesOfFrame(), (Calls{"b:Update", "c:Update", "d:Update"}));
    (void)d;
}

TEST_F(StepListTest, ComponentAddedDuringAnUpdateFirstRunsTheNextFrame) {
    Actor* a = Make("a");
    Frames(1);
    a->onUpdate = [a] {
        a->onUpdate = nullptr;
        Make("late", a->gameObject());
    };
    // The new actor sits on the object being updated and still waits; from the next frame it
    // follows a, in creation order.
    EXPECT_EQ(UpdatesOfFrame(), (Calls{"a:Update"}));
    EXPECT_EQ(UpdatesOfFrame(), (Calls{"a:Update", "late:Update"}));
}

TEST_F(StepListTest, TypeWithOnlyAnUpdateIsUpdatedAgainAfterReenables) {
    GameObject* g = SceneManager::Instance().CreateObject("u");
    auto* u = g->AddComponent<UpdateOnly>();
    Frames(3);
    g->SetActive(false);
    g->SetActive(true);
    u->SetEnabled(false);
    u->SetEnabled(true);
    Frames(2);
    // Three frames before the toggles and two after give 5; a duplicate entry left by either
    // toggle would raise the count, and a lost one would leave it at 3.
    EXPECT_EQ(u->updates, 5);
}

// Steps a registered type is made knowing it leaves to Component: what it or any base between
// overrides, even out of sight, still runs.
class InheritsUpdate : public UpdateOnly {};
class HiddenSteps : public Component {
public:
    int fixed = 0, late = 0;

private:
    // Private overrides are still reached through virtual dispatch, but code outside the class
    // cannot name them, so registration has to cope with steps it cannot access.
    void FixedUpdate() override { ++fixed; }
    void LateUpdate() override { ++late; }
};

TEST_F(StepListTest, ARegisteredTypeRunsTheStepsItOrABaseOverrides) {
    auto& registry = engine::TypeRegistry::Instance();
    registry.Register<UpdateOnly>("UpdateOnly");
    // The base is named as the second argument, and InheritsUpdate declares no step itself, so its
    // updates come entirely from UpdateOnly.
    registry.Register<InheritsUpdate, UpdateOnly>("InheritsUpdate");
    registry.Register<HiddenSteps>("HiddenSteps");
    GameObject* g = SceneManager::Instance().CreateObject("made");
    // Created through the registry entry, not AddComponent<T>, because what is tested is the
    // knowledge of steps gained at registration.
    auto* direct = static_cast<UpdateOnly*>(g->AddComponent(registry.Find("UpdateOnly")->create()));
    auto* inherited = static_cast<UpdateOnly*>(g->AddComponent(registry.Find("InheritsUpdate")->create()));
    auto* hidden = static_cast<HiddenSteps*>(g->AddComponent(registry.Find("HiddenSteps")->create()));
    Frames(6);
    EXPECT_EQ(direct->updates, 6);
    EXPECT_EQ(inherited->updates, 6);
    EXPECT_EQ(hidden->late, 6);
    // Five steps of 0.02 s cover 0.1 s, the length of six frames at 60 a second, so this count
    // depends on the frame length as well as the number of frames.
    EXPECT_EQ(hidden->fixed, 5);  // 50 steps a second
}

TEST_F(StepListTest, FreedWithoutCallbacksLeavesNoDanglingEntry) {
    Make("a");
    Make("b");
    Frames(1);
    // Clearing the scene frees objects without a disable pass.
    SceneManager::Instance().Clear();
    // A new actor after the clear shows that the list still accepts entries and that those of a
    // and b are gone.
    Make("c");
    EXPECT_EQ(UpdatesOfFrame(), (Calls{"c:Update"}));
    // The reset must empty the step list too, so even the live c gets no further call.
    Engine::Reset();
    EXPECT_EQ(UpdatesOfFrame(), Calls{});
}

}  // namespace
