/*
 * Enters SoundController in the shared type registry, under a string equal to its class name.
 */
#include "game/GameComponents.h"

#include "engine/core/TypeRegistry.h"
#include "game/audio/SoundController.h"

namespace game {

void RegisterAudioComponents() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<SoundController>("SoundController");
}

}  // namespace game
