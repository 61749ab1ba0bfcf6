/*
 * Enters the shell's component types in the shared type registry, each under a string equal to its
 * class name, in a single call.
 */
#include "game/GameComponents.h"

#include "engine/core/TypeRegistry.h"
#include "game/shell/Boot.h"
#include "game/shell/GameController.h"
#include "game/shell/PersistentObject.h"
#include "game/shell/SaveController.h"

namespace game {

void RegisterShellComponents() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<SaveController>("SaveController");
    r.Register<Boot>("Boot");
    r.Register<GameController>("GameController");
    r.Register<PersistentObject>("PersistentObject");
}

}  // namespace game
