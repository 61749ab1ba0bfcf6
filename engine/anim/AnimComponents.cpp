/*
 * Adds Animator to the shared type registry under the name "Animator".
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAnimComponents() { TypeRegistry::Instance().Register<Animator>("Animator"); }

}  // namespace engine
