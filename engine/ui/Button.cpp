/*
 * Turns pointer events into a pressed look and a click. The handlers keep two flags, pressed_ and
 * inside_, and RefreshTint derives tint and scale from these and from IsInteractable. Click raises
 * the event first, then runs the plain listeners, then sends the calls set in data.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonNumber.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

#include <nlohmann/json.hpp>

namespace engine {

bool FieldTraits<ButtonCall>::Read(ButtonCall& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("method") || !j["method"].is_string()) {
        ctx.Fail("a button call is {\"target\": {\"ref\": ...}, \"method\": \"Name\"}, got " + j.dump());
        return false;
    }
    out.method = j["method"].get<std::string>();
    if (j.contains("arg")) {
        const auto& a = j["arg"];
        // The JSON type picks the stored type: 3 becomes an int32_t and 3.5 a float. An integer
        // that NumberFits turns down matches no later branch and fails the load.
        int32_t i = 0;
        float f = 0.0f;
        if (a.is_boolean()) out.arg = a.get<bool>();
        else if (a.is_number_integer() && NumberFits(a, i)) out.arg = i;
        else if (a.is_number_float() && NumberFits(a, f)) out.arg = f;
        else if (a.is_string()) out.arg = a.get<std::string>();
        else {
            ctx.Fail("a button call's arg is a bool, a number or a text, got " + a.dump());
            return false;
        }
    }
    // Without a target the call goes to the button's own object, which Click fills in.
    if (!j.contains("target")) return true;
    return FieldTraits<Ref<GameObject>>::Read(out.target, j["target"], ctx);
}

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable);
    t.Field("targetGraphic", &Button::targetGraphic);
    t.Field("pressedTint", &Button::pressedTint);
    t.Field("pressedScale", &Button::pressedScale);
    t.Field("disabledTint", &Button::disabledTint);
    // The data key onClick fills calls, not the event member of the same name.
    t.Field("onClick", &Button::calls);
    t.Method("Click", &Button::Click);
}

Button::ListenerId Button::AddListener(std::function<void()> fn) {
    const ListenerId id = nextId_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
}

void Button::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::RemoveAllListeners() {
    listeners_.clear();
    onClick.Clear();
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && groups_.Interactable(*gameObject());
}

void Button::Click() {
    if (!IsInteractable()) return;
    Ref<Button> self(this);
    onClick.Raise();
    // Listeners may add or remove listeners while running. The copy keeps the loop valid, so one
    // removed during this click is still called and one added waits for the next.
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) l.fn();
    // A listener may have destroyed the button, so calls is read only if it still exists.
    if (!self) return;
    const std::vector<ButtonCall> data = calls;
    for (const ButtonCall& c : data) {
        GameObject* target = c.target ? c.target.Get() : (self ? gameObject() : nullptr);
        if (!target) continue;
        if (c.arg.has_value()) SendMessage(target, c.method, c.arg);
        else SendMessage(target, c.method);
    }
}

void Button::Awake() { RefreshTint(); }

// Puts back scale and tint here and forgets the press, so the button does not come back looking
// pressed when enabled again.
void Button::OnDisable() {
    pressed_ = inside_ = false;
    Squeeze(false);
    if (Graphic* g = targetGraphic.Get()) g->SetStateTint(glm::vec4(1.0f));
}

// Interactable flags here or in a canvas group can change without a pointer event, so the look is
// checked each frame.
void Button::LateUpdate() { RefreshTint(); }

void Button::Squeeze(bool value) {
    // Without this return a repeated press would shrink the already shrunk scale (0.92 * 0.92 =
    // 0.8464) and save that as the rest scale.
    if (value == squeezed_) return;
    squeezed_ = value;
    Transform* t = transform();
    if (value) {
        restScale_ = t->localScale();
        t->SetLocalScale(restScale_ * pressedScale);
    } else {
        t->SetLocalScale(restScale_);
    }
}

void Button::RefreshTint() {
    const bool on = IsInteractable();
    Squeeze(pressed_ && inside_ && on && pressedScale != 1.0f);
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (!on) g->SetStateTint(disabledTint);
    else if (pressed_ && inside_) g->SetStateTint(pressedTint);
    else g->SetStateTint(glm::vec4(1.0f));
}

void Button::OnPointerEnter(const PointerEventData&) {
    inside_ = true;
    RefreshTint();
}

void Button::OnPointerExit(const PointerEventData&) {
    // pressed_ stays set, so sliding back on with the pointer held shows the pressed look again.
    inside_ = false;
    RefreshTint();
}

void Button::OnPointerDown(const PointerEventData&) {
    // A press that begins while the button is not interactable does not count, even if it becomes
    // interactable before release.
    pressed_ = IsInteractable();
    RefreshTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    RefreshTint();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

}  // namespace engine
