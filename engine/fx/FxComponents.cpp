/*
 * Enters the particle system and the camera shake in the shared type registry under their names.
 */
#include "engine/fx/FxComponents.h"

#include "engine/core/TypeRegistry.h"
#include "engine/fx/CameraShake.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

void RegisterFxComponents() {
    auto& r = TypeRegistry::Instance();
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<CameraShake>("CameraShake");
}

}  // namespace engine
