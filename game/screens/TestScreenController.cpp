/*
 * Exposes nextScene to reflection and turns clicks on two buttons, told apart by object name, into
 * a popup or a scene change; other buttons do nothing.
 */
#include "game/screens/TestScreenController.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void TestScreenController::Reflect(engine::TypeBuilder<TestScreenController>& t) {
    t.Field("nextScene", &TestScreenController::nextScene);
}

void TestScreenController::PerformClickActions(engine::GameObject* button) {
    if (button->name == "OpenPopupButton_TestScreen") LoadPopup(PopupNames::SettingsPopup);
    if (button->name == "GoButton_TestScreen") LoadNewScene(nextScene, true);
}

}  // namespace game
