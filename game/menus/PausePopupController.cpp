/*
 * Freezes the run while the pause popup is up and thaws it afterwards. HoldRun records the time
 * scale, stops time and suspends the hero's input; ResumeGameEvent undoes both, using the static
 * timeScaleAtPause that links the two. Resume is not immediate: the click closes the popup and
 * subscribes to its closed event, which then calls ResumeGameEvent.
 */
#include "game/menus/PausePopupController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/gameplay/PlayerInputController.h"
#include "game/screens/AssetsController.h"

namespace game {

namespace {

PlayerInputController* HeroInput() {
    engine::GameObject* player = engine::GameObject::Find("Player");
    return player ? player->GetComponent<PlayerInputController>() : nullptr;
}

}  // namespace

void PausePopupController::Reflect(engine::TypeBuilder<PausePopupController>& t) {
    t.Static("timeScaleAtPause", &PausePopupController::timeScaleAtPause);
    t.Method("ResumeGameEvent", &PausePopupController::ResumeGameEvent);
}

void PausePopupController::HoldRun() {
    // Has to be read before the next call zeroes it; in the other order a resume would give back 0
    // and the run would stay frozen.
    timeScaleAtPause = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.0f);
    if (PlayerInputController* input = HeroInput()) input->SuspendInput();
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
    // The subscription serves one resume. Left in place, the closing of some later popup would
    // call this again.
    if (AssetsController* loader = assetsController.Get())
        loader->onPopupWasClosed.Remove(this, &PausePopupController::ResumeGameEvent);
    engine::Time::SetTimeScale(timeScaleAtPause);
    if (PlayerInputController* input = HeroInput()) input->ResumeInput();
}

}  // namespace game
