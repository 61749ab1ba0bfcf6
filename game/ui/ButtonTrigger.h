#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class ButtonsController;

// Sits beside a button control and reports its click and the pointer entering or leaving
// it to the ButtonsController.
class ButtonTrigger : public engine::Component,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler {
public:
    engine::Ref<ButtonsController> buttonsController;
    // Entering or leaving raises nothing.
    bool pressedButton = false;
    // A click raises onButtonPressed instead of onButtonDown.
    bool jumpButton = false;
    bool buttonWithSound = true;

    static void Reflect(engine::TypeBuilder<ButtonTrigger>& t);

    void Start() override;
    void OnDestroy() override;

    // The click listener of the button control.
    void ButtonPress();

    void OnPointerEnter(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;

private:
    engine::Routine IntitializeButtonTrigger();
    void FetchButtonsController();
};

}  // namespace game
