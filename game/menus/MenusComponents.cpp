#include "game/GameComponents.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void RegisterMenusComponents() {
}

}  // namespace game
