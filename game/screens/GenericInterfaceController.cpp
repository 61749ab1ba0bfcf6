/*
 * Ties a screen's clicks to the loader. A coroutine waits for the button hub and the loader, then
 * subscribes to the loader's events and makes this the current screen. The first finished load
 * turns the buttons on, opening a popup turns them off, and closing that popup turns them on
 * again. viewIsEnabled keeps the hub subscription and the group's input in step. Hub clicks and
 * the back key both end in PerformClickActions.
 */
#include "game/screens/GenericInterfaceController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/AssetsController.h"
#include "game/shell/GameController.h"
#include "game/ui/ButtonsController.h"

namespace game {

using engine::GameObject;

GenericInterfaceController::~GenericInterfaceController() = default;

void GenericInterfaceController::Reflect(engine::TypeBuilder<GenericInterfaceController>& t) {
    t.Field("assetsController", &GenericInterfaceController::assetsController);
    t.Field("viewIsEnabled", &GenericInterfaceController::viewIsEnabled);
    t.Field("buttonsController", &GenericInterfaceController::buttonsController);
    t.Method("Enable", &GenericInterfaceController::Enable);
    t.Method("Disable", &GenericInterfaceController::Disable);
}

void GenericInterfaceController::Start() { StartCoroutine(InitializeGenericInterfaceController()); }

// The controllers may appear later than the screen, so each is asked for once a frame until it
// exists. The loops test again before waiting, so a controller that is already there costs no
// frame.
engine::Routine GenericInterfaceController::InitializeGenericInterfaceController() {
    auto fetchButtons = [] {
        GameController* gc = GameController::current.Get();
        return gc ? gc->GetButtonsController() : nullptr;
    };
    auto fetchAssets = [] {
        GameController* gc = GameController::current.Get();
        return gc ? gc->GetAssetsController() : nullptr;
    };
    buttonsController = fetchButtons();
    assetsController = fetchAssets();
    while (!buttonsController) {
        buttonsController = fetchButtons();
        if (!buttonsController) co_await engine::NextFrame{};
    }
    while (!assetsController) {
        assetsController = fetchAssets();
        if (!assetsController) co_await engine::NextFrame{};
    }
    // Subscribed only after both refs are filled: AllWasLoaded leads to EnableButtons, which needs
    // the hub to hook up the clicks.
    assetsController->onInterfaceWasLoaded.Add(this, &GenericInterfaceController::AllWasLoaded);
    assetsController->onPopupWasClosed.Add(this, &GenericInterfaceController::EnableInterface);
    // The screen that gets here last is the one the back key and the loader act on.
    AssetsController::currentInterface = this;
}

void GenericInterfaceController::EnableButtons() {
    // Enabling can be asked for repeatedly; the guard keeps the click handler from being added
    // again for a view that is already on.
    if (viewIsEnabled) return;
    SetGroupInteractable(true);
    if (ButtonsController* hub = buttonsController.Get())
        hub->onButtonDown.Add(this, &GenericInterfaceController::PerformClickActions);
    viewIsEnabled = true;
}

void GenericInterfaceController::DisableButtons() {
    if (!viewIsEnabled) return;
    if (ButtonsController* hub = buttonsController.Get())
        hub->onButtonDown.Remove(this, &GenericInterfaceController::PerformClickActions);
    SetGroupInteractable(false);
    viewIsEnabled = false;
}

void GenericInterfaceController::OnDestroy() {
    // A screen destroyed while its coroutine still waits may have no loader yet, and then there is
    // nothing to remove.
    if (AssetsController* loader = assetsController.Get()) {
        loader->onInterfaceWasLoaded.Remove(this, &GenericInterfaceController::AllWasLoaded);
        loader->onPopupWasClosed.Remove(this, &GenericInterfaceController::EnableInterface);
    }
    // Also takes the click handler off the hub, which may outlive this screen.
    DisableButtons();
}

// Empty on purpose of the base: a screen without actions of its own ignores clicks.
void GenericInterfaceController::PerformClickActions(GameObject*) {}

void GenericInterfaceController::LoadNewInterface(InterfacesName screen, GameObject* interfaceToDestroy,
                                                  bool autotransition) {
    // Until the coroutine has found the loader, this and the other load requests are dropped
    // silently.
    if (AssetsController* loader = assetsController.Get())
        loader->LoadNewInterface(screen, interfaceToDestroy, autotransition);
}

void GenericInterfaceController::LoadNewScene(SceneNames scene, bool autotransition) {
    if (AssetsController* loader = assetsController.Get()) loader->LoadNewScene(scene, autotransition);
}

void GenericInterfaceController::LoadInterfaceInNewScene(SceneNames scene, InterfacesName screen,
                                                         bool autotransition) {
    if (AssetsController* loader = assetsController.Get())
        loader->LoadInterfaceInNewScene(scene, screen, autotransition);
}

void GenericInterfaceController::LoadPopup(PopupNames popUp) {
    // Must come before the load: if the popup's template is missing, the loader reports it closed
    // at once, and EnableInterface can only restore a view that is already off. In the other order
    // the buttons would stay dead.
    DisableButtons();
    if (AssetsController* loader = assetsController.Get()) loader->LoadPopup(popUp, gameObject());
}

void GenericInterfaceController::GoBack() {
    const std::string name = BackButtonName();
    // A view that is off, as under an open popup, does not go back; an empty name means the screen
    // has no back button.
    if (!viewIsEnabled || name.empty()) return;
    // Goes through the same handler as a real click, so going back by key and by button cannot
    // differ.
    if (GameObject* button = ButtonsController::FindButton(gameObject(), name)) PerformClickActions(button);
    else engine::Log::Warning("{}: no usable button {} to go back with", ToString(), name);
}

// Passes its own object so that the check in EnableInterface succeeds.
void GenericInterfaceController::Enable() { EnableInterface(gameObject()); }

void GenericInterfaceController::DisableInterface() { DisableButtons(); }

void GenericInterfaceController::Disable() { DisableButtons(); }

void GenericInterfaceController::EnableInterface(GameObject* lastInterface) {
    engine::Log::Info("{} {}", lastInterface ? lastInterface->ToString() : std::string("null"),
                      gameObject()->ToString());
    // The popup event reaches each subscribed screen, but only the one that opened the popup may
    // take input again.
    if (lastInterface == gameObject()) EnableButtons();
}

void GenericInterfaceController::AllWasLoaded(InterfacesName) {
    // Serves one load only: were it to stay, the end of a later load would switch on this screen's
    // buttons even while a popup holds them off.
    if (AssetsController* loader = assetsController.Get())
        loader->onInterfaceWasLoaded.Remove(this, &GenericInterfaceController::AllWasLoaded);
    EnableButtons();
}

void GenericInterfaceController::SetGroupInteractable(bool value) {
    // Without a CanvasGroup only the hub subscription decides whether clicks arrive.
    if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) group->interactable = value;
}

}  // namespace game
