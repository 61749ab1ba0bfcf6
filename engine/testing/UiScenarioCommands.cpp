/*
 * Registers the script commands that drive the UI through injected pointer input, and those that
 * check what the UI shows. Commands that name an object get their position from CentreOf, while
 * the touch commands take pixels straight from the script. A handler first parses and checks its
 * arguments, then tests through RequireUp or RequireDown that the finger is in the right state,
 * and injects last, so a failed command injects nothing. Whether a finger is down is kept by Input
 * between commands, not here. The expect commands inject no input, and on failure they put what
 * was found into the message.
 */
#include "engine/testing/UiScenarioCommands.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/ScenarioRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <cstdlib>

namespace engine {

namespace {

constexpr int kPointer = 0;
using Line = ScenarioRunner::Line;

// The centre of the first active object NAME; false with a failure naming what was found.
bool CentreOf(const std::string& name, glm::vec2& out, std::string& f) {
    // Find gives active objects; the second lookup with FindAny serves the message, to tell an
    // inactive object from a missing name.
    GameObject* g = SceneManager::Instance().Find(name);
    if (!g) {
        f = SceneManager::Instance().FindAny(name) ? name + " is inactive" : "no scene object " + name;
        return false;
    }
    // The rect comes from the transform, so an object with any other kind of transform has no
    // centre to tap and fails here.
    const auto* rt = dynamic_cast<const RectTransform*>(&g->transform());
    if (!rt) {
        f = name + " is not a UI element (no rect)";
        return false;
    }
    // Layout runs before the rect is read, so the centre is the one the object has after layout.
    // The raycast never fails the command, it logs when something else would take the tap. A hit
    // on a descendant or an ancestor counts as the object itself: a label lying on top of its
    // button gives no message, an unrelated panel over it does, and so does hitting nothing.
    if (UiSystem* ui = UiSystem::Current()) {
        ui->Layout();
        if (GameObject* top = ui->Raycast(rt->WorldRect().center());
            top != g && !(top && (top->transform().IsChildOf(rt) || rt->IsChildOf(&top->transform()))))
            Log::Info("scenario: a tap on {} lands on {}", name, top ? top->name : "nothing of the UI");
    }
    out = rt->WorldRect().center();
    return true;
}

// Accepts the text only when strtof uses all of it: "12.5" passes, while "12px" stops at 'p' and
// fails. The empty string needs its own test, because there the end pointer already stands on the
// terminator. `out` is written on failure too, so callers must look at the result first.
bool ParseCoord(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

// Unlike CentreOf this falls back to inactive objects, so an expect can check something that is
// currently hidden. An active object wins when both kinds share the name.
GameObject* FindForExpect(const std::string& name) {
    GameObject* g = SceneManager::Instance().Find(name);
    return g ? g : SceneManager::Instance().FindAny(name);
}

// Why an object is not interactable (empty when it is).
std::string NotInteractableReason(const GameObject& g) {
    // The button's own flag is tested first, then the canvas groups from the object itself up to
    // the root. Whether the object is active plays no part in the answer.
    if (const Button* b = g.GetComponent<Button>(); b && !b->interactable) return "Button.interactable is false";
    for (const GameObject* o = &g; o;) {
        bool stop = false;
        // All groups on one object are looked at before `stop` ends the climb. With two groups on
        // an object, one ignoring its parents and one not interactable, the second still blocks.
        // Disabled groups neither block nor stop the climb.
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!group->interactable) return "the canvas group on " + o->name + " is not interactable";
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) break;
        const Transform* p = o->transform().parent();
        o = p ? p->gameObject() : nullptr;
    }
    return {};
}

// Fingers a script can put down at once, 0 to 9 (0 is the one click, press and release use).
constexpr int kFingers = 10;

// The optional finger argument at `index`; finger 0 when the line has none.
bool FingerArg(const Line& l, size_t index, int& finger, std::string& f) {
    // The number is read as a float, so "2" and "2.0" both give finger 2, while "2.5", "-1" and
    // "10" fail. The range is tested before the casts because converting a float that does not fit
    // an int is undefined.
    finger = kPointer;
    if (l.args.size() <= index) return true;
    float v = 0.0f;
    if (ParseCoord(l.args[index], v) && v >= 0.0f && v < kFingers && v == static_cast<float>(static_cast<int>(v))) {
        finger = static_cast<int>(v);
        return true;
    }
    f = "the finger must be a whole number from 0 to " + std::to_string(kFingers - 1) + ", not " + l.args[index];
    return false;
}

// Guards the commands that put a finger down: the same finger cannot land twice without lifting in
// between.
bool RequireUp(std::string& f, int finger = kPointer) {
    if (!Input::IsPointerDown(finger)) return true;
    f = finger == kPointer ? "the pointer is already down (lift it with release or touch up first)"
                           : "finger " + std::to_string(finger) + " is already down (lift it with touch up first)";
    return false;
}

// The counterpart for moving and lifting, which need a finger that is already down.
bool RequireDown(std::string& f, int finger = kPointer) {
    if (Input::IsPointerDown(finger)) return true;
    f = finger == kPointer ? "no pointer is down" : "finger " + std::to_string(finger) + " is not down";
    return false;
}

// Reads args[0] and args[1] unchecked, so a command using this must be registered with at least
// two arguments.
bool TouchAt(const Line& l, glm::vec2& p, int& finger, std::string& f) {
    if (!ParseCoord(l.args[0], p.x) || !ParseCoord(l.args[1], p.y))
        return f = "expects X Y in pixels and an optional finger", false;
    return FingerArg(l, 2, finger, f);
}

}  // namespace

void RegisterUiScenarioCommands() {
    // Down and up are injected by the same command, so a script needs no release after it. A
    // pointer still held by an earlier press fails the click before the object is looked up.
    ScenarioRunner::Register("click", 1, 1, [](const Line& l, std::string& f) {
        glm::vec2 p;
        if (!RequireUp(f) || !CentreOf(l.args[0], p, f)) return false;
        Input::InjectPointerDown(kPointer, p);
        Input::InjectPointerUp(kPointer);
        return true;
    });
    ScenarioRunner::Register("press", 1, 1, [](const Line& l, std::string& f) {
        glm::vec2 p;
        if (!RequireUp(f) || !CentreOf(l.args[0], p, f)) return false;
        Input::InjectPointerDown(kPointer, p);
        return true;
    });
    // An active object is slid to before lifting. An inactive one is not: the pointer lifts where
    // it is, so a button that hides itself while pressed can still be released by name. An unknown
    // name fails and leaves the pointer down.
    ScenarioRunner::Register("release", 1, 1, [](const Line& l, std::string& f) {
        if (!RequireDown(f)) return false;
        glm::vec2 p;
        if (SceneManager::Instance().Find(l.args[0])) {
            if (!CentreOf(l.args[0], p, f)) return false;
            Input::InjectPointerMove(kPointer, p);
        } else if (!SceneManager::Instance().FindAny(l.args[0])) {
            f = "no scene object " + l.args[0];
            return false;
        }
        Input::InjectPointerUp(kPointer);
        return true;
    });
    // TouchAt has to come first in the condition, since it sets the finger that RequireUp then
    // tests.
    ScenarioRunner::Register("touch down", 2, 3, [](const Line& l, std::string& f) {
        glm::vec2 p;
        int finger = kPointer;
        if (!TouchAt(l, p, finger, f) || !RequireUp(f, finger)) return false;
        Input::InjectPointerDown(finger, p);
        return true;
    });
    ScenarioRunner::Register("touch move", 2, 3, [](const Line& l, std::string& f) {
        glm::vec2 p;
        int finger = kPointer;
        if (!TouchAt(l, p, finger, f) || !RequireDown(f, finger)) return false;
        Input::InjectPointerMove(finger, p);
        return true;
    });
    // Without coordinates the optional finger is the first argument: "touch up 1" lifts finger 1
    // where it last was, "touch up" lifts finger 0.
    ScenarioRunner::Register("touch up", 0, 1, [](const Line& l, std::string& f) {
        int finger = kPointer;
        if (!FingerArg(l, 0, finger, f) || !RequireDown(f, finger)) return false;
        Input::InjectPointerUp(finger);
        return true;
    });
    // The whole string must match exactly, including case and spaces.
    ScenarioRunner::Register("expect text", 2, 2, [](const Line& l, std::string& f) {
        GameObject* g = FindForExpect(l.args[0]);
        if (!g) return f = "no scene object " + l.args[0], false;
        const Text* t = g->GetComponent<Text>();
        if (!t) return f = l.args[0] + " has no Text", false;
        if (t->text == l.args[1]) return true;
        f = "expected " + l.args[0] + " to read \"" + l.args[1] + "\", found \"" + t->text + "\"";
        return false;
    });
    // Reports all faults in one message, with the screen size in front, in the form "layout at
    // 1280x720: first; second".
    ScenarioRunner::Register("expect layout-clean", 0, 0, [](const Line&, std::string& f) {
        const std::vector<std::string> faults = LayoutCheck::RunOnScreen();
        if (faults.empty()) return true;
        f = "layout at " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + ": " + faults[0];
        for (size_t i = 1; i < faults.size(); ++i) f += "; " + faults[i];
        return false;
    });
    ScenarioRunner::Register("expect interactable", 1, 1, [](const Line& l, std::string& f) {
        GameObject* g = FindForExpect(l.args[0]);
        if (!g) return f = "no scene object " + l.args[0], false;
        const std::string why = NotInteractableReason(*g);
        if (why.empty()) return true;
        f = "expected " + l.args[0] + " interactable, found " + why;
        return false;
    });
    // A missing object fails here as well, so a mistyped name cannot pass for something that is
    // not interactable.
    ScenarioRunner::Register("expect not-interactable", 1, 1, [](const Line& l, std::string& f) {
        GameObject* g = FindForExpect(l.args[0]);
        if (!g) return f = "no scene object " + l.args[0], false;
        if (!NotInteractableReason(*g).empty()) return true;
        f = "expected " + l.args[0] + " not interactable, found it interactable";
        return false;
    });
}

}  // namespace engine
