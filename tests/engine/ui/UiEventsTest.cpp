/*
 * Injects pointer input and checks what the UI makes of it: which element is hit, which handlers
 * run in which order, how canvas groups shut elements off and how buttons react. Input is injected
 * first and handled when a frame runs, so Down, Move and Up each run one frame, while Tap puts the
 * press and the lift into the same one. Results are read from a shared log of handler calls, from
 * counters in click listeners, or from the components and the UI system. A box placed at (x, y)
 * from the canvas centre is hit at screen point (960 + x, 540 + y).
 */
#include "UiFixture.h"

#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <functional>

using engine::Button;
using engine::CanvasGroup;
using engine::GameObject;
using engine::Input;
using engine::PointerEventData;

namespace {

// Writes every pointer event it gets as "kind Name".
class Recorder : public engine::Component,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler {
public:
    // Record sets this right after adding the component, and Write uses it without a check, so no
    // pointer event may arrive earlier. All recorders of a test write to the same list, which is
    // what makes the order of events across elements visible.
    std::vector<std::string>* log = nullptr;
    void OnPointerEnter(const PointerEventData&) override { Write("enter"); }
    void OnPointerExit(const PointerEventData&) override { Write("exit"); }
    void OnPointerDown(const PointerEventData&) override { Write("down"); }
    void OnPointerUp(const PointerEventData&) override { Write("up"); }
    void OnPointerClick(const PointerEventData&) override { Write("click"); }

private:
    void Write(const char* kind) { log->push_back(std::string(kind) + " " + gameObject()->name); }
};

// A target for button calls that are named in scene data. Reflect publishes one method without an
// argument, one taking an int and one taking a bool, so a test can tell which calls arrived and
// with what value.
class Counter : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Counter>& t) {
        t.Method("Bump", &Counter::Bump);
        t.Method("BumpBy", &Counter::BumpBy);
        t.Method("Flag", &Counter::Flag);
    }
    void Bump() { ++count; }
    void BumpBy(int32_t n) { count += n; }
    // Keeps each value instead of the last one, so a call that passed false leaves a trace too.
    void Flag(bool value) { flags.push_back(value); }
    int count = 0;
    std::vector<bool> flags;
};

using Log = std::vector<std::string>;

class UiEventsTest : public testsupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas("Canvas");
    }

    Recorder* Record(GameObject* g) {
        auto* r = g->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    void Down(glm::vec2 p) {
        Input::InjectPointerDown(1, p);
        Frames(1);
    }
    void Move(glm::vec2 p) {
        Input::InjectPointerMove(1, p);
        Frames(1);
    }
    // The lift carries no position; it takes place wherever the pointer was last seen.
    void Up() {
        Input::InjectPointerUp(1);
        Frames(1);
    }
    // No frame runs between the two, so the UI must work through the queued press and lift in
    // order and not just look at the state at the end of the frame, where no pointer is down.
    void Tap(glm::vec2 p) {
        Input::InjectPointerDown(1, p);
        Input::InjectPointerUp(1);
        Frames(1);
    }
    // Raycast returns null when no element is hit; a fixed word for that lets the tests compare
    // plain names.
    std::string HitName(glm::vec2 p) {
        GameObject* g = ui->Raycast(p);
        return g ? g->name : "nothing";
    }

    GameObject* canvas = nullptr;
    Log log;
};

TEST_F(UiEventsTest, RaycastTakesTheTopmostElement) {
    GameObject* back = MakeBox(canvas, "Back", {0, 0}, {400, 400});
    MakeBox(back, "BackChild", {0, 0}, {100, 100});
    // Front covers x from 0 to 200 relative to the canvas centre, so the centre point lies exactly
    // on its left edge and an edge hit has to count. BackChild ends at x 50, which leaves
    // frontOnly, at x 150, over Front and Back alone.
    GameObject* front = MakeBox(canvas, "Front", {100, 0}, {200, 200});
    GameObject* label = MakeBox(canvas, "Label", {-150, 0}, {50, 50}, false);
    label->AddComponent<engine::Text>()->text = "Hi";
    const glm::vec2 centre(960, 540), frontOnly(1110, 540), backOnly(960, 700), labelAt(810, 540);

    EXPECT_EQ(HitName(centre), "Front") << "a later sibling covers an earlier one's children";
    EXPECT_EQ(HitName(backOnly), "Back");
    EXPECT_EQ(HitName(labelAt), "Label") << "texts are targets too";
    EXPECT_EQ(HitName({10, 10}), "nothing");

    front->GetComponent<engine::Image>()->raycastTarget = false;
    EXPECT_EQ(HitName(centre), "BackChild");
    front->GetComponent<engine::Image>()->raycastTarget = true;
    front->SetActive(false);
    EXPECT_EQ(HitName(frontOnly), "Back");
    front->SetActive(true);
    front->GetComponent<engine::Image>()->SetEnabled(false);
    EXPECT_EQ(HitName(frontOnly), "Back") << "a disabled image is not hit";
    front->GetComponent<engine::Image>()->SetEnabled(true);

    // A higher canvas is on top even when it comes first in the hierarchy; equal orders
    // go by hierarchy.
    GameObject* overlay = MakeCanvas("Overlay", 5);
    RectOf(overlay).SetSiblingIndex(0);
    MakeBox(overlay, "Popup", {0, 0}, {50, 50});
    EXPECT_EQ(HitName(centre), "Popup");
    // With both orders at 0 the hierarchy decides again. The overlay was moved to sibling index 0,
    // so it now lies under the other canvas and Front is hit.
    overlay->GetComponent<engine::Canvas>()->sortingOrder = 0;
    EXPECT_EQ(HitName(centre), "Front");
    canvas->GetComponent<engine::Canvas>()->SetEnabled(false);
    EXPECT_EQ(HitName(centre), "Popup") << "a disabled canvas takes no pointers";
}

TEST_F(UiEventsTest, CanvasGroupsCombineUpTheTree) {
    // Settings for two nested groups, followed by the values expected at a leaf inside both.
    // Alphas multiply, so .5 and .4 give .2, while interactable and blocksRaycasts hold only if
    // both groups allow them. A group that ignores its parents ends the climb and leaves its own
    // .4; a disabled group is skipped, which leaves the outer .5.
    struct Case {
        const char* name;
        float outerAlpha;
        bool outerInteractable, outerBlocks;
        float innerAlpha;
        bool innerInteractable, innerBlocks, ignoreParents, innerEnabled;
        float alpha;
        bool interactable, blocks;
    };
    const Case cases[] = {
        {"defaults", 1, true, true, 1, true, true, false, true, 1, true, true},
        {"alphas multiply", .5f, true, true, .4f, true, true, false, true, .2f, true, true},
        {"outer not interactable", 1, false, true, 1, true, true, false, true, 1, false, true},
        {"inner not interactable", 1, true, true, 1, false, true, false, true, 1, false, true},
        {"outer blocks no raycasts", 1, true, false, 1, true, true, false, true, 1, true, false},
        {"inner ignores its parents", .5f, false, false, .4f, true, true, true, true, .4f, true, true},
        {"disabled inner group", .5f, true, true, .4f, false, false, false, false, .5f, true, true},
    };
    for (const Case& c : cases) {
        GameObject* outer = MakeBox(canvas, "Outer", {0, 0}, {400, 400});
        GameObject* inner = MakeBox(outer, "Inner", {0, 0}, {300, 300});
        GameObject* leaf = MakeBox(inner, "Leaf", {0, 0}, {200, 200});
        auto* og = outer->AddComponent<CanvasGroup>();
        // The outer alpha is written to the field and the inner one goes through the setter, so
        // both ways of changing it are exercised.
        og->alphaValue = c.outerAlpha;
        og->interactable = c.outerInteractable;
        og->blocksRaycasts = c.outerBlocks;
        auto* ig = inner->AddComponent<CanvasGroup>();
        ig->SetAlpha(c.innerAlpha);
        ig->interactable = c.innerInteractable;
        ig->blocksRaycasts = c.innerBlocks;
        ig->ignoreParentGroups = c.ignoreParents;
        ig->SetEnabled(c.innerEnabled);

        // The same three answers are checked by two routes: the static functions asked about the
        // leaf, and the nodes of the UI system's layout below. The two must agree, or an element
        // could be drawn by one rule and take pointers by another.
        EXPECT_NEAR(CanvasGroup::EffectiveAlpha(*leaf), c.alpha, 1e-6f) << c.name;
        EXPECT_EQ(CanvasGroup::EffectiveInteractable(*leaf), c.interactable) << c.name;
        EXPECT_EQ(CanvasGroup::EffectiveBlocksRaycasts(*leaf), c.blocks) << c.name;
        // Without this flag, a leaf that is absent from the layout would skip the checks in the
        // loop and the case would pass.
        bool seen = false;
        for (const auto& n : ui->Layout()) {
            if (n.rect->gameObject() != leaf) continue;
            seen = true;
            EXPECT_NEAR(n.alpha, c.alpha, 1e-6f) << c.name << " (layout)";
            EXPECT_EQ(n.interactable, c.interactable) << c.name << " (layout)";
            EXPECT_EQ(n.blocksRaycasts, c.blocks) << c.name << " (layout)";
        }
        EXPECT_TRUE(seen) << c.name;
        EXPECT_EQ(HitName({960, 540}), c.blocks ? "Leaf" : "nothing") << c.name;
        // The next case builds its boxes in the same place. A leaf left over from this one could
        // be hit where that case expects nothing.
        engine::Engine::Get().DestroyImmediate(outer);
    }
}

TEST_F(UiEventsTest, GroupBlockingNoRaycastsLetsPointersThrough) {
    GameObject* button = MakeBox(canvas, "Play", {0, 0}, {200, 100});
    int clicks = 0;
    button->AddComponent<Button>()->AddListener([&] { ++clicks; });
    // As a later sibling the size of the whole screen, this lies on top of the button and takes
    // its taps for as long as its group blocks raycasts.
    GameObject* fader = MakeBox(canvas, "Fader", {0, 0}, {1920, 1080});
    auto* group = fader->AddComponent<CanvasGroup>();

    Tap({960, 540});
    EXPECT_EQ(clicks, 0) << "covered by the fader";
    group->blocksRaycasts = false;
    Tap({960, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventsTest, PointerSequences) {
    // One input action. An Up step passes {} for the position, which is not used.
    struct Step {
        enum { Down, Move, Up, Tap } kind;
        glm::vec2 at;
    };
    // A covers x 660 to 860 and B covers 1060 to 1260, so the small move of 5 stays on A and the
    // empty point is on neither. The aChild point is the centre of AChild, 40 to the right of and
    // 20 above the centre of A.
    const glm::vec2 a(760, 540), b(1160, 540), empty(100, 100), aChild(800, 560);
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Log want;
    };
    // A press stays tied to the element it landed on. That element gets the up even when the
    // pointer is elsewhere by then, but the click only if the pointer is over it at the lift.
    // After the lift the pointer is gone, so the element under it gets its exit last. A press that
    // landed on nothing still gives enter and exit to what it slides over, but no down, up or
    // click.
    const Case cases[] = {
        {"land, slide off, slide on another, lift",
         {{Step::Down, a}, {Step::Move, a + glm::vec2(5, 0)}, {Step::Move, b}, {Step::Move, empty}, {Step::Up, {}}},
         {"enter A", "down A", "exit A", "enter B", "exit B", "up A"}},
        {"lift on another element: no click",
         {{Step::Down, a}, {Step::Move, b}, {Step::Up, {}}},
         {"enter A", "down A", "exit A", "enter B", "up A", "exit B"}},
        {"down and up on the same element",
         {{Step::Down, a}, {Step::Up, {}}},
         {"enter A", "down A", "up A", "click A", "exit A"}},
        {"slide away and back before lifting",
         {{Step::Down, a}, {Step::Move, empty}, {Step::Move, a}, {Step::Up, {}}},
         {"enter A", "down A", "exit A", "enter A", "up A", "click A", "exit A"}},
        {"a tap within one frame", {{Step::Tap, a}}, {"enter A", "down A", "up A", "click A", "exit A"}},
        {"a child without handlers bubbles to its parent",
         {{Step::Down, aChild}, {Step::Move, a}, {Step::Up, {}}},
         {"enter A", "down A", "up A", "click A", "exit A"}},
        {"landing on nothing, then sliding on", {{Step::Down, empty}, {Step::Move, a}, {Step::Up, {}}}, {"enter A", "exit A"}},
    };
    GameObject* ea = MakeBox(canvas, "A", {-200, 0}, {200, 200});
    // The child gets no recorder. Moving from it to a bare part of A must not log an exit and a
    // new enter, since both points lead to the same handler.
    MakeBox(ea, "AChild", {40, 20}, {40, 40});
    Record(ea);
    Record(MakeBox(canvas, "B", {200, 0}, {200, 200}));
    for (const Case& c : cases) {
        // The boxes and the log are shared by the cases. Each case ends with the pointer lifted,
        // so emptying the log is enough to start the next one afresh.
        log.clear();
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Step::Down: Down(s.at); break;
                case Step::Move: Move(s.at); break;
                case Step::Up: Up(); break;
                case Step::Tap: Tap(s.at); break;
            }
        }
        EXPECT_EQ(log, c.want) << c.name;
    }
}

TEST_F(UiEventsTest, TwoPointersAreTrackedApart) {
    Record(MakeBox(canvas, "A", {-200, 0}, {200, 200}));
    Record(MakeBox(canvas, "B", {200, 0}, {200, 200}));
    Input::InjectPointerDown(1, {760, 540});
    Input::InjectPointerDown(2, {1160, 540});
    Frames(1);
    // The second pointer lifts while the first is still down. If the press were kept in one shared
    // place, this would end or overwrite the press on A, and its up and click would go astray.
    Input::InjectPointerUp(2);
    Frames(1);
    Input::InjectPointerUp(1);
    Frames(1);
    EXPECT_EQ(log, (Log{"enter A", "down A", "enter B", "down B", "up B", "click B", "exit B", "up A", "click A", "exit A"}));
}

TEST_F(UiEventsTest, ButtonClicksOnlyWhenItAndItsGroupsAreInteractable) {
    GameObject* panel = MakeBox(canvas, "Panel", {0, 0}, {600, 400});
    auto* group = panel->AddComponent<CanvasGroup>();
    GameObject* go = MakeBox(panel, "Play", {0, 0}, {200, 100});
    auto* button = go->AddComponent<Button>();
    int subscribed = 0, plain = 0;
    struct Sink : engine::Component {
        int* n = nullptr;
        void Hit() { ++*n; }
    };
    auto* sink = go->AddComponent<Sink>();
    sink->n = &subscribed;
    // Listeners come in two forms: a member function bound to a component, and a plain callable.
    // Both are attached here so that RemoveAllListeners further down can be seen to drop both.
    button->onClick.Add(sink, &Sink::Hit);
    button->AddListener([&] { ++plain; });
    const glm::vec2 at(960, 540);

    Tap(at);
    EXPECT_EQ(subscribed, 1);
    EXPECT_EQ(plain, 1);

    // The first tap is made with only the button switched off, the second with only its group off,
    // so each must be enough to stop the click by itself.
    button->interactable = false;
    Tap(at);
    group->interactable = false;
    button->interactable = true;
    Tap(at);
    EXPECT_EQ(plain, 1) << "no click while the button or its group is not interactable";
    EXPECT_EQ(HitName(at), "Play") << "a group that is not interactable still takes hits";

    group->interactable = true;
    button->RemoveAllListeners();
    // The new listener adds 10 where the old one added 1. From 1 the count must go to 11; a result
    // of 12 would mean the old one was still attached.
    const auto id = button->AddListener([&] { plain += 10; });
    Tap(at);
    EXPECT_EQ(subscribed, 1);
    EXPECT_EQ(plain, 11);
    button->RemoveListener(id);
    Tap(at);
    EXPECT_EQ(plain, 11);
}

TEST_F(UiEventsTest, ButtonTintsItsGraphicWhilePressedAndWhenDisabled) {
    GameObject* go = MakeBox(canvas, "Play", {0, 0}, {200, 100});
    auto* image = go->GetComponent<engine::Image>();
    image->color = {1.0f, 0.5f, 0.0f, 1.0f};
    auto* button = go->AddComponent<Button>();
    button->pressedTint = {0.5f, 0.5f, 0.5f, 1.0f};
    button->disabledTint = {1.0f, 1.0f, 1.0f, 0.25f};
    const glm::vec4 white(1.0f);

    Down({960, 540});
    // The drawn colour is the image's colour times the state tint, channel by channel: (1, 0.5, 0,
    // 1) x (0.5, 0.5, 0.5, 1) = (0.5, 0.25, 0, 1). These values are exact in binary floating
    // point, so they can be compared without a tolerance.
    EXPECT_EQ(image->drawColor(), glm::vec4(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_EQ(image->color, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f)) << "the colour itself stays";
    Move({100, 100});
    EXPECT_EQ(image->stateTint(), white) << "slid off";
    Move({960, 540});
    EXPECT_EQ(image->stateTint(), button->pressedTint) << "back on";
    Up();
    EXPECT_EQ(image->stateTint(), white);

    button->interactable = false;
    // The flag is set by plain assignment; the frame gives the button the chance to pick it up and
    // change the tint.
    Frames(1);
    EXPECT_EQ(image->stateTint(), button->disabledTint);
    Down({960, 540});
    EXPECT_EQ(image->stateTint(), button->disabledTint) << "not pressed while disabled";
    Up();
}

// The button remembers which groups enclose it; each step changes that set or a setting and
// the next frame's tint must follow, as the group walk says.
TEST_F(UiEventsTest, ButtonTintFollowsTheGroupsAboveItAsTheyChange) {
    GameObject* open = MakeBox(canvas, "Open", {0, 0}, {600, 400}, false);
    GameObject* locked = MakeBox(canvas, "Locked", {0, 0}, {600, 400}, false);
    locked->AddComponent<CanvasGroup>()->interactable = false;
    GameObject* go = MakeBox(open, "Play", {0, 0}, {200, 100});
    auto* image = go->GetComponent<engine::Image>();
    auto* button = go->AddComponent<Button>();
    // Filled in by the step that adds the group and used by later ones, which is why the lambdas
    // capture it by reference. It must not be used after the step that destroys the group.
    CanvasGroup* added = nullptr;
    struct Step {
        const char* name;
        std::function<void()> change;
        bool interactable;
    };
    // The steps build on each other and cannot be reordered. When the button's own group is
    // destroyed, for example, the locked group on Open is still there and enabled, so the answer
    // falls back to false until that one is destroyed as well.
    const Step steps[] = {
        {"under a plain panel", [] {}, true},
        {"moved under a locked panel", [&] { go->transform().SetParent(&locked->transform(), false); }, false},
        {"moved back", [&] { go->transform().SetParent(&open->transform(), false); }, true},
        {"a locked group added above", [&] { (added = open->AddComponent<CanvasGroup>())->interactable = false; }, false},
        {"that group switched off", [&] { added->SetEnabled(false); }, true},
        {"switched on again", [&] { added->SetEnabled(true); }, false},
        {"a group on the button that ignores its parents",
         [&] { go->AddComponent<CanvasGroup>()->ignoreParentGroups = true; }, true},
        {"its own group destroyed", [&] { engine::Engine::Get().DestroyImmediate(go->GetComponent<CanvasGroup>()); }, false},
        {"the locked group destroyed", [&] { engine::Engine::Get().DestroyImmediate(added); }, true},
        {"the panel itself moved under the locked one", [&] { open->transform().SetParent(&locked->transform(), false); }, false},
    };
    for (const Step& s : steps) {
        s.change();
        Frames(1);
        // The walk is the yardstick for the two checks below. If it disagrees with the table, the
        // scene is not in the state the step describes, and the test stops because the later steps
        // would start from there too.
        ASSERT_EQ(CanvasGroup::EffectiveInteractable(*go), s.interactable) << s.name << " (the walk)";
        EXPECT_EQ(button->IsInteractable(), s.interactable) << s.name;
        EXPECT_EQ(image->stateTint(), s.interactable ? glm::vec4(1.0f) : button->disabledTint) << s.name;
    }
}

TEST_F(UiEventsTest, ButtonShrinksWhilePressedAndComesBackToItsOwnSize) {
    GameObject* go = MakeBox(canvas, "Play", {0, 0}, {200, 100});
    go->transform().SetLocalScale({1.5f, 1.5f, 1.0f});
    auto* button = go->AddComponent<Button>();
    button->pressedScale = 0.9f;
    // A rest scale other than 1 shows that the button scales relative to its own size: x and y go
    // from 1.5 to 1.35 and back to 1.5, and z goes from 1 to 0.9. A button that returned to a
    // plain 1 would fail.
    const glm::vec3 rest(1.5f, 1.5f, 1.0f);

    Down({960, 540});
    EXPECT_EQ(go->transform().localScale(), rest * 0.9f);
    Move({10, 10});
    EXPECT_EQ(go->transform().localScale(), rest) << "slid off";
    Move({960, 540});
    EXPECT_EQ(go->transform().localScale(), rest * 0.9f) << "back on";
    Up();
    EXPECT_EQ(go->transform().localScale(), rest);

    Down({960, 540});
    // No frame runs before the check, so the scale has to be restored by the deactivation itself.
    // If it were left shrunk, the next press could take the small size for the rest size.
    go->SetActive(false);
    EXPECT_EQ(go->transform().localScale(), rest) << "switched off while pressed";
    go->SetActive(true);
    // Ends the press begun before the object was switched off, so the next Down starts with a
    // fresh pointer.
    Up();
    button->interactable = false;
    Down({960, 540});
    EXPECT_EQ(go->transform().localScale(), rest) << "not while disabled";
    Up();
}

TEST_F(UiEventsTest, ButtonCallsFromDataReachTheNamedOperation) {
    // The scene data refers to the component by this name, so it has to be registered before the
    // scene is built.
    engine::TypeRegistry::Instance().Register<Counter>("UiTestCounter");
    bool ok = false;
    // The call names its target by object and its method by the string given in Reflect. Play has
    // no anchored position and therefore sits at the screen centre, where the tap goes.
    engine::SceneManager::Instance().BuildFromJson(R"({"objects": [
        {"name": "Menu", "components": [{"type": "UiTestCounter"}]},
        {"name": "Hud", "rect": {}, "components": [{"type": "Canvas"}], "children": [
            {"name": "Play", "rect": {"sizeDelta": [200, 100]},
             "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": {"ref": "Menu"}, "method": "Bump"}]}]}
        ]}]})",
                                                   "test", nullptr, &ok);
    ASSERT_TRUE(ok);
    Tap({960, 540});
    EXPECT_EQ(engine::SceneManager::Instance().Find("Menu")->GetComponent<Counter>()->count, 1);
}

TEST_F(UiEventsTest, ButtonCallsFromDataPassTheirArgument) {
    engine::TypeRegistry::Instance().Register<Counter>("UiTestCounter");
    bool ok = false;
    // One click on Yes makes four calls. Flag with false and BumpBy with 5 get through; Flag with
    // a string and Flag without an argument do not. No then adds a single true, so the flags end
    // as false, true and the count as 5.
    engine::SceneManager::Instance().BuildFromJson(R"({"objects": [
        {"name": "Menu", "components": [{"type": "UiTestCounter"}]},
        {"name": "Hud", "rect": {}, "components": [{"type": "Canvas"}], "children": [
            {"name": "Yes", "rect": {"anchoredPosition": [-300, 0], "sizeDelta": [200, 100]},
             "components": [{"type": "Image"}, {"type": "Button", "onClick": [
                 {"target": {"ref": "Menu"}, "method": "Flag", "arg": false},
                 {"target": {"ref": "Menu"}, "method": "BumpBy", "arg": 5},
                 {"target": {"ref": "Menu"}, "method": "Flag", "arg": "wrong kind"},
                 {"target": {"ref": "Menu"}, "method": "Flag"}]}]},
            {"name": "No", "rect": {"anchoredPosition": [300, 0], "sizeDelta": [200, 100]},
             "components": [{"type": "Image"}, {"type": "Button", "onClick": [
                 {"target": {"ref": "Menu"}, "method": "Flag", "arg": true}]}]}
        ]}]})",
                                                   "test", nullptr, &ok);
    ASSERT_TRUE(ok);
    // The buttons sit 300 to either side of the centre, at screen x 660 and 1260. Yes is tapped
    // first, which fixes the order of the recorded flags.
    Tap({660, 540});
    Tap({1260, 540});
    const Counter* c = engine::SceneManager::Instance().Find("Menu")->GetComponent<Counter>();
    // A call without its argument, or with one of another kind, is ignored.
    EXPECT_EQ(c->flags, (std::vector<bool>{false, true}));
    EXPECT_EQ(c->count, 5);
}

TEST_F(UiEventsTest, AButtonCallArgumentOfNoKnownKindFailsTheLoad) {
    // Starts as true, so the test passes only if the load itself reports the failure.
    bool ok = true;
    // An array is not an argument kind that the loader takes, so the build fails even though
    // nothing is clicked. A string given to a method that wants a bool is different: that scene
    // loads, and the call is dropped when the button is clicked.
    engine::SceneManager::Instance().BuildFromJson(R"({"objects": [
        {"name": "Hud", "rect": {}, "components": [{"type": "Canvas"}], "children": [
            {"name": "Yes", "rect": {}, "components": [{"type": "Button", "onClick": [{"method": "Flag", "arg": [1]}]}]}
        ]}]})",
                                                   "test", nullptr, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(UiEventsTest, PointerOverUiLastsUntilTheFrameAfterTheLift) {
    MakeBox(canvas, "Play", {0, 0}, {200, 100});
    Tap({960, 540});
    EXPECT_TRUE(ui->IsPointerOverUi(1)) << "the game's Update in the same frame sees the tap was on UI";
    Frames(1);
    EXPECT_FALSE(ui->IsPointerOverUi(1));
    Down({10, 10});
    // The point lies on the canvas but on none of its elements; the canvas alone does not count as
    // UI under the pointer.
    EXPECT_FALSE(ui->IsPointerOverUi(1));
    Up();
}

}  // namespace
