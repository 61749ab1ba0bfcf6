/*
 * Gives Transform its registry entry, which Component::typeInfo needs to find it.
 */
#include "engine/core/CoreComponents.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterCoreComponents() { TypeRegistry::Instance().Register<Transform>("Transform"); }

}  // namespace engine
