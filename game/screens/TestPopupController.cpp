/*
 * Logs each click through the base, then closes the popup if its close button was pressed.
 */
#include "game/screens/TestPopupController.h"

#include "engine/core/GameObject.h"

namespace game {

void TestPopupController::PerformClickActions(engine::GameObject* button) {
    GenericPopup::PerformClickActions(button);
    if (button->name == "CloseButton_SettingsPopup") ClosePopup();
}

}  // namespace game
