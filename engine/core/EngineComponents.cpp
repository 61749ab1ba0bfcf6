/*
 * Fills the type registry with the engine's components, leaving the physics, UI and render ones to
 * their own functions.
 */
#include "engine/core/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiComponents.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"

namespace engine {

// Registration is what lets typeInfo find these types, and with it CallMethod and SendMessage.
void RegisterEngineComponents() {
    auto& r = TypeRegistry::Instance();
    r.Register<Transform>("Transform");
    RegisterPhysicsComponents();
    RegisterUiComponents();
    r.Register<AudioSource>("AudioSource");
    r.Register<Animator>("Animator");
    r.Register<ParticleSystem>("ParticleSystem");
    RegisterRenderComponents();
}

}  // namespace engine
