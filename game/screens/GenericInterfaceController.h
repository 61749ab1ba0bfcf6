#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/screens/InterfacesName.h"
#include "game/screens/PopupNames.h"
#include "game/screens/SceneNames.h"

#include <string>

namespace engine {
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class AssetsController;
class ButtonsController;

// The base of every screen. Its buttons are on when the canvas group on its object is
// interactable and PerformClickActions listens to the button hub; they come on when the
// loader says loading has finished, go off behind a popup the screen opened and come back
// when that popup closes.
class GenericInterfaceController : public engine::Component {
public:
    ~GenericInterfaceController() override = 0;

    static void Reflect(engine::TypeBuilder<GenericInterfaceController>& t);

    // Subclasses that override it call it too: it starts the set-up routine.
    void Start() override;
    virtual engine::Routine InitializeGenericInterfaceController();
    virtual void EnableButtons();
    virtual void DisableButtons();
    void OnDestroy() override;
    virtual void PerformClickActions(engine::GameObject* button);
    virtual void LoadNewInterface(InterfacesName screen, engine::GameObject* interfaceToDestroy, bool autotransition);
    virtual void LoadNewScene(SceneNames scene, bool autotransition);
    virtual void LoadInterfaceInNewScene(SceneNames scene, InterfacesName screen, bool autotransition);
    virtual void LoadPopup(PopupNames popUp);

    void Enable();
    void DisableInterface();
    void Disable();

    // The back key: presses the screen's back button while its buttons are on.
    void GoBack();

protected:
    // The button the back key stands for; empty for none.
    virtual std::string BackButtonName() const { return {}; }

    engine::Ref<AssetsController> assetsController;
    bool viewIsEnabled = false;

private:
    // Every popup closing reaches every screen; only the one that opened it comes back.
    void EnableInterface(engine::GameObject* lastInterface);
    void AllWasLoaded(InterfacesName currentScreen);
    void SetGroupInteractable(bool value);

    engine::Ref<ButtonsController> buttonsController;
};

}  // namespace game
