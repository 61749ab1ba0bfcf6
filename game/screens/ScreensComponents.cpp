/*
 * Enters the screen, popup and loading components in the type registry, each under its class name
 * as a string.
 */
#include "game/GameComponents.h"

#include "engine/core/TypeRegistry.h"
#include "game/screens/AssetsController.h"
#include "game/screens/BackKeyHandler.h"
#include "game/screens/GenericInterfaceController.h"
#include "game/screens/GenericPopup.h"
#include "game/screens/LoadingAnimationManager.h"
#include "game/screens/LoadingInterface.h"
#include "game/screens/TestPopupController.h"
#include "game/screens/TestScreenController.h"

namespace game {

void RegisterScreensComponents() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<AssetsController>("AssetsController");
    r.Register<BackKeyHandler>("BackKeyHandler");
    r.Register<LoadingAnimationManager>("LoadingAnimationManager");
    r.Register<LoadingInterface>("LoadingInterface");
    r.Register<GenericInterfaceController>("GenericInterfaceController");
    // A derived type also names its base, which is registered before it. Both bases here are
    // abstract through their pure virtual destructors, so only types derived from them can be
    // instantiated.
    r.Register<TestScreenController, GenericInterfaceController>("TestScreenController");
    r.Register<GenericPopup>("GenericPopup");
    r.Register<TestPopupController, GenericPopup>("TestPopupController");
}

}  // namespace game
