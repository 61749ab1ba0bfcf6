#include "game/GameComponents.h"

#include "engine/core/TypeRegistry.h"
#include "game/audio/SoundController.h"
#include "game/gameplay/Autopilot.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelLauncher.h"
#include "game/gameplay/LevelsSettings.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/PlayerInputController.h"
#include "game/screens/AssetsController.h"
#include "game/screens/GenericInterfaceController.h"
#include "game/screens/GenericPopup.h"
#include "game/screens/LoadingAnimationManager.h"
#include "game/screens/LoadingInterface.h"
#include "game/screens/TestPopupController.h"
#include "game/screens/TestScreenController.h"
#include "game/services/SocialHandler.h"
#include "game/shell/Boot.h"
#include "game/shell/GameController.h"
#include "game/shell/PersistentObject.h"
#include "game/shell/SaveController.h"
#include "game/ui/ButtonTrigger.h"
#include "game/ui/ButtonsController.h"
#include "game/ui/TweenController.h"

namespace game {

void RegisterGameComponents() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<SaveController>("SaveController");
    r.Register<LevelsSettings>("LevelsSettings");
    r.Register<PlayerInputController>("PlayerInputController");
    r.Register<PlayerController>("PlayerController");
    r.Register<LevelController>("LevelController");
    r.Register<LevelLauncher>("LevelLauncher");
    r.Register<Autopilot>("Autopilot");
    r.Register<SocialHandler>("SocialHandler");
    r.Register<Boot>("Boot");
    r.Register<ButtonsController>("ButtonsController");
    r.Register<ButtonTrigger>("ButtonTrigger");
    r.Register<TweenController>("TweenController");
    r.Register<SoundController>("SoundController");
    r.Register<GameController>("GameController");
    r.Register<PersistentObject>("PersistentObject");
    r.Register<AssetsController>("AssetsController");
    r.Register<LoadingAnimationManager>("LoadingAnimationManager");
    r.Register<LoadingInterface>("LoadingInterface");
    r.Register<GenericInterfaceController>("GenericInterfaceController");
    r.Register<TestScreenController, GenericInterfaceController>("TestScreenController");
    r.Register<GenericPopup>("GenericPopup");
    r.Register<TestPopupController, GenericPopup>("TestPopupController");
}

}  // namespace game
