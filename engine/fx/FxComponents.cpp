#include "engine/fx/FxComponents.h"

#include "engine/fx/ParticleSystem.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterFxComponents() { TypeRegistry::Instance().Register<ParticleSystem>("ParticleSystem"); }

}  // namespace engine
