#pragma once

namespace engine {

// Registers the effects component (ParticleSystem) with the type registry.
void RegisterFxComponents();

}  // namespace engine
