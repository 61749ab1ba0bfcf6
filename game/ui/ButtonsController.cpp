/*
 * Relays button and swipe reports to the subscribers of the matching event. The Trigger methods
 * raise their event and do nothing else, so the hub remembers no pressed state, and listeners must
 * track that themselves.
 */
#include "game/ui/ButtonsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace game {

// Only plain fields and the Trigger methods are registered; the events are reached through the
// class itself.
void ButtonsController::Reflect(engine::TypeBuilder<ButtonsController>& t) {
    t.Field("fingerStartTime", &ButtonsController::fingerStartTime);
    t.Field("fingerStartPos", &ButtonsController::fingerStartPos);
    t.Field("isSwipe", &ButtonsController::isSwipe);
    t.Field("minSwipeDist", &ButtonsController::minSwipeDist);
    t.Field("maxSwipeTime", &ButtonsController::maxSwipeTime);
    t.Field("gestureDist", &ButtonsController::gestureDist);
    t.Field("gestureTime", &ButtonsController::gestureTime);
    t.Method("TriggerButtonDown", &ButtonsController::TriggerButtonDown);
    t.Method("TriggerButtonUp", &ButtonsController::TriggerButtonUp);
    t.Method("TriggerButtonPressed", &ButtonsController::TriggerButtonPressed);
    t.Method("TriggerSwipeLeftEvent", &ButtonsController::TriggerSwipeLeftEvent);
    t.Method("TriggerSwipeRightEvent", &ButtonsController::TriggerSwipeRightEvent);
}

// The pointer is passed on unchecked, here and in the two methods below, so listeners receive
// exactly what the caller gave.
void ButtonsController::TriggerButtonDown(engine::GameObject* button) { onButtonDown.Raise(button); }

void ButtonsController::TriggerButtonUp(engine::GameObject* button) { onButtonUp.Raise(button); }

void ButtonsController::TriggerButtonPressed(engine::GameObject* button) { onButtonPressed.Raise(button); }

void ButtonsController::TriggerSwipeLeftEvent() { onSwipeLeft.Raise(); }

void ButtonsController::TriggerSwipeRightEvent() { onSwipeRight.Raise(); }

engine::GameObject* ButtonsController::FindButton(const engine::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    // The first match wins. A button of the right name that isn't interactable is passed over and
    // the search goes on, so a later one of the same name can still be found.
    for (engine::Button* button : root->GetComponentsInChildren<engine::Button>())
        if (button->gameObject()->name == name && button->interactable) return button->gameObject();
    return nullptr;
}

}  // namespace game
