/*
 * Enters the gameplay components in the engine's shared type registry, each under a string equal
 * to its class name, in one call.
 */
#include "game/GameComponents.h"

#include "engine/core/TypeRegistry.h"
#include "game/gameplay/Autopilot.h"
#include "game/gameplay/DestroyersController.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelLauncher.h"
#include "game/gameplay/LevelsSettings.h"
#include "game/gameplay/PlayerChaser.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/PlayerInputController.h"
#include "game/gameplay/PrefabSize.h"
#include "game/gameplay/SpawnPlatforms.h"
#include "game/gameplay/speedAlertController.h"

namespace game {

void RegisterGameplayComponents() {
    // Bound by reference, so the entries go into the shared registry and not into a copy.
    auto& r = engine::TypeRegistry::Instance();
    r.Register<LevelsSettings>("LevelsSettings");
    r.Register<PlayerInputController>("PlayerInputController");
    r.Register<PlayerController>("PlayerController");
    r.Register<LevelController>("LevelController");
    r.Register<PrefabSize>("PrefabSize");
    r.Register<SpawnPlatforms>("SpawnPlatforms");
    r.Register<DestroyersController>("DestroyersController");
    r.Register<PlayerChaser>("PlayerChaser");
    r.Register<speedAlertController>("speedAlertController");
    r.Register<LevelLauncher>("LevelLauncher");
    // The autopilot is registered like the scene's other components. Register takes the type as a
    // template argument, so each entry relies on its header being included above.
    r.Register<Autopilot>("Autopilot");
}

}  // namespace game
