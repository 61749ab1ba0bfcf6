#include "game/GameComponents.h"

#include "engine/core/TypeRegistry.h"
#include "game/services/SocialHandler.h"

namespace game {

void RegisterServicesComponents() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<SocialHandler>("SocialHandler");
}

}  // namespace game
