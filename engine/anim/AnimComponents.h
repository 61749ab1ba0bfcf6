#pragma once

namespace engine {

// Registers the animation component (Animator) with the type registry.
void RegisterAnimComponents();

}  // namespace engine
