#include "game/GameComponents.h"

#include "engine/core/TypeRegistry.h"
#include "game/gameplay/LevelsSettings.h"
#include "game/shell/Boot.h"
#include "game/shell/SaveController.h"

namespace game {

void RegisterGameComponents() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<SaveController>("SaveController");
    r.Register<LevelsSettings>("LevelsSettings");
    r.Register<Boot>("Boot");
}

}  // namespace game
