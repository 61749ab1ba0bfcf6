/*
 * Turns clicks and pointer moves on a button into events on the ButtonsController, each carrying
 * this scene object. Start launches a coroutine that waits until the hub is known and only then
 * hooks ButtonPress to the click. The pointer handlers do nothing while there is no hub.
 */
#include "game/ui/ButtonTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundController.h"
#include "game/shell/GameController.h"
#include "game/ui/ButtonsController.h"

namespace game {

void ButtonTrigger::Reflect(engine::TypeBuilder<ButtonTrigger>& t) {
    t.Field("buttonsController", &ButtonTrigger::buttonsController);
    t.Field("pressedButton", &ButtonTrigger::pressedButton);
    t.Field("jumpButton", &ButtonTrigger::jumpButton);
    t.Field("buttonWithSound", &ButtonTrigger::buttonWithSound);
    t.Method("ButtonPress", &ButtonTrigger::ButtonPress);
}

void ButtonTrigger::Start() { StartCoroutine(IntitializeButtonTrigger()); }

void ButtonTrigger::FetchButtonsController() {
    if (GameController* gc = GameController::current.Get()) buttonsController = gc->GetButtonsController();
}

engine::Routine ButtonTrigger::IntitializeButtonTrigger() {
    FetchButtonsController();
    while (!buttonsController) {
        // Retried once a frame. Even when this call succeeds, the loop logs and waits one more
        // frame before leaving.
        FetchButtonsController();
        engine::Log::Info("INPUT MANAGER Not Found");
        co_await engine::NextFrame();
    }
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.Add(this, &ButtonTrigger::ButtonPress);
}

void ButtonTrigger::OnDestroy() {
    // Empties the button's whole listener list, not just the entry added by this component.
    if (auto* button = gameObject()->GetComponent<engine::Button>()) button->RemoveAllListeners();
}

void ButtonTrigger::ButtonPress() {
    // Comes before the hub check, so the sound doesn't depend on a hub.
    if (buttonWithSound) {
        if (GameController* gc = GameController::current.Get())
            gc->GetSoundController()->AddFxSound(GameController::soundHolder.Get(), "ButtonSound", false);
    }
    ButtonsController* hub = buttonsController.Get();
    if (!hub) return;
    // Jump buttons share this event with OnPointerEnter, so its listeners can hear both the
    // entering and the click.
    if (jumpButton) hub->TriggerButtonPressed(gameObject());
    else hub->TriggerButtonDown(gameObject());
}

void ButtonTrigger::OnPointerEnter(const engine::PointerEventData&) {
    if (pressedButton) return;
    if (ButtonsController* hub = buttonsController.Get()) hub->TriggerButtonPressed(gameObject());
}

void ButtonTrigger::OnPointerExit(const engine::PointerEventData&) {
    if (pressedButton) return;
    if (ButtonsController* hub = buttonsController.Get()) hub->TriggerButtonUp(gameObject());
}

}  // namespace game
