/*
 * Registers the four services components with the engine's type registry, each under a string
 * equal to its class name, and then has Advertising start listening for game overs.
 */
#include "game/GameComponents.h"

#include "engine/core/TypeRegistry.h"
#include "game/services/AdmobControllerScript.h"
#include "game/services/Advertising.h"
#include "game/services/Initializer.h"
#include "game/services/ServicesOverlay.h"
#include "game/services/SocialHandler.h"

namespace game {

void RegisterServicesComponents() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<SocialHandler>("SocialHandler");
    r.Register<Initializer>("Initializer");
    r.Register<AdmobControllerScript>("AdmobControllerScript");
    r.Register<ServicesOverlay>("ServicesOverlay");
    Advertising::ListenForGameOvers();
}

}  // namespace game
