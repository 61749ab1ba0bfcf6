/*
 * Enters nine menu classes in the engine's type registry, each under a string that matches its
 * class name. Screens are registered with GenericInterfaceController as their base and popups with
 * GenericPopup, so the second template argument has to follow the inheritance in the class's
 * header.
 */
#include "game/GameComponents.h"

#include "engine/core/TypeRegistry.h"
#include "game/menus/ExitPopupController.h"
#include "game/menus/GameOverPopupController.h"
#include "game/menus/InGameController.h"
#include "game/menus/LevelSelectController.h"
#include "game/menus/PausePopupController.h"
#include "game/menus/RatingScript.h"
#include "game/menus/SettingsPopupController.h"
#include "game/menus/TitleScreenController.h"
#include "game/menus/UpgradeController.h"

namespace game {

void RegisterMenusComponents() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<InGameController, GenericInterfaceController>("InGameController");
    r.Register<PausePopupController, GenericPopup>("PausePopupController");
    r.Register<UpgradeController, GenericInterfaceController>("UpgradeController");
    // The one entry without a base argument: this class derives straight from engine::Component,
    // not from a screen or popup class.
    r.Register<RatingScript>("RatingScript");
    r.Register<GameOverPopupController, GenericPopup>("GameOverPopupController");
    r.Register<TitleScreenController, GenericInterfaceController>("TitleScreenController");
    r.Register<LevelSelectController, GenericInterfaceController>("LevelSelectController");
    r.Register<SettingsPopupController, GenericPopup>("SettingsPopupController");
    r.Register<ExitPopupController, GenericPopup>("ExitPopupController");
}

}  // namespace game
