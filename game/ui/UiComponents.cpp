/*
 * Puts three UI component classes into the shared type registry, each under a string equal to its
 * class name.
 */
#include "game/GameComponents.h"

#include "engine/core/TypeRegistry.h"
#include "game/ui/ButtonTrigger.h"
#include "game/ui/ButtonsController.h"
#include "game/ui/TweenController.h"

namespace game {

void RegisterUiComponents() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<ButtonsController>("ButtonsController");
    r.Register<ButtonTrigger>("ButtonTrigger");
    r.Register<TweenController>("TweenController");
}

}  // namespace game
