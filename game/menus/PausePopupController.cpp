#include "game/menus/PausePopupController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/screens/AssetsController.h"

namespace game {

void PausePopupController::Reflect(engine::TypeBuilder<PausePopupController>& t) {
    t.Method("ResumeGameEvent", &PausePopupController::ResumeGameEvent);
}

void PausePopupController::PerformClickActions(engine::GameObject* button) {
    GenericPopup::PerformClickActions(button);
    if (!button) return;
    if (button->name == "ResumeButton_PausePopup") {
        ClosePopup();
        if (AssetsController* loader = assetsController.Get())
            loader->onPopupWasClosed.Add(this, &PausePopupController::ResumeGameEvent);
    }
    if (button->name == "RestartButton_PausePopup")
        if (AssetsController* loader = assetsController.Get()) loader->LoadNewScene(SceneNames::Game, true);
    if (button->name == "MenuButton_PausePopup")
        if (AssetsController* loader = assetsController.Get()) loader->LoadNewScene(SceneNames::Upgrade, true);
}

void PausePopupController::ResumeGameEvent(engine::GameObject*) {
    if (AssetsController* loader = assetsController.Get())
        loader->onPopupWasClosed.Remove(this, &PausePopupController::ResumeGameEvent);
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace game
