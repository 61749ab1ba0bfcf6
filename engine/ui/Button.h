#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldTraits.h"
#include "engine/ui/CanvasGroupChain.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// A call set in data: every component of `target` with the operation gets it (SendMessage),
// with `arg` when the data gives one ("arg": a bool, an integer, a number or a text).
struct ButtonCall {
    Ref<GameObject> target;
    std::string method;
    std::any arg;
};

template <>
struct FieldTraits<ButtonCall> {
    static bool Read(ButtonCall& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const ButtonCall& c) { return Value::Text(c.method); }
};

// A clickable element. While pressed (and the pointer on it) the target graphic is drawn
// times pressedTint and the button shrinks to pressedScale; while not interactable, times
// disabledTint.
class Button : public Component,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    static void Reflect(TypeBuilder<Button>& t);

    Event<> onClick;
    bool interactable = true;
    // Defaults to the first Graphic on the same object.
    Ref<Graphic> targetGraphic;
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    // While pressed the button shrinks to this share of its size (1: it keeps its size).
    float pressedScale = 0.92f;
    // Calls from data, made after the listeners.
    std::vector<ButtonCall> calls;

    using ListenerId = uint64_t;
    // Plain listeners, called after onClick's subscribers in order of addition.
    ListenerId AddListener(std::function<void()> fn);
    void RemoveListener(ListenerId id);
    // Forgets every listener and every onClick subscriber (not the data calls).
    void RemoveAllListeners();
    size_t listenerCount() const { return listeners_.size(); }

    // The button and every enclosing canvas group are interactable, and it is active.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }
    // Clicks as a tap would (only when interactable).
    void Click();

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    void RefreshTint();
    void Squeeze(bool value);

    struct Listener {
        ListenerId id;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    ListenerId nextId_ = 1;
    bool pressed_ = false;
    bool inside_ = false;
    bool squeezed_ = false;
    glm::vec3 restScale_{1.0f};
    // Asked every frame for the tint.
    mutable CanvasGroupChain groups_;
};

}  // namespace engine
