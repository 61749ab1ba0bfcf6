/*
 * The base popup sees the click first, even a null button; after that the button's name decides
 * between closing and quitting.
 */
#include "game/menus/ExitPopupController.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Device.h"

namespace game {

void ExitPopupController::PerformClickActions(engine::GameObject* button) {
    GenericPopup::PerformClickActions(button);
    if (!button) return;
    if (button->name == "NoButton_ExitPopup") ClosePopup();
    if (button->name == "YesButton_ExitPopup") engine::Device::Current().Quit();
}

}  // namespace game
